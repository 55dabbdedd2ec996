#include "core/TableLocation.h"

#include "util/Paths.h"

namespace quillon {

namespace {

// A user who keeps naming missing files is asked again; a front end that answers without a user
// could do so for ever, so the questions are bounded.
constexpr int kMaxPrompts = 100;

// The path itself when it already ends in the table's name (any letter case), else the table's
// name inside it as a folder.
std::string with_table_name(const std::string& path, const std::string& file_name) {
  const std::string upper = ascii_upper(path);
  const std::string name = ascii_upper(file_name);
  if (upper.size() >= name.size() && upper.compare(upper.size() - name.size(), name.size(), name) == 0)
    return path;
  return add_backslash(path) + file_name;
}

}  // namespace

std::string table_prompt_title(const std::string& file_name) { return "Error Finding " + file_name; }

std::string table_prompt_text(const std::string& file_name) {
  return "Could not locate " + file_name + ".\r\n\r\nPlease type the location of the file " + file_name +
         " (or of the folder that holds it) in the box below.";
}

std::string table_at(const std::string& path, const std::string& file_name) {
  if (file_exists(path)) return path;
  const std::string inside = with_table_name(path, file_name);
  return file_exists(inside) ? inside : std::string();
}

std::string locate_table(const std::string& file_name, const std::string& app, Services& services,
                        const std::string& explicit_path) {
  if (!explicit_path.empty()) return table_at(explicit_path, file_name);

  // The package's registered folder comes first where a registry exists; on this platform there
  // is none, so the search starts with the remembered location.
  const std::string stored = services.get_setting(app, kLocationsSection, file_name, "");
  if (!stored.empty() && file_exists(stored)) return stored;

  std::string path = services.program_folder();
  for (int asked = 0;; ++asked) {
    path = with_table_name(path, file_name);
    if (file_exists(path)) break;
    if (asked == kMaxPrompts) return {};
    const auto answer = services.prompt(table_prompt_title(file_name), table_prompt_text(file_name), "");
    if (!answer || trim_spaces(*answer).empty()) return {};
    path = *answer;
  }
  services.save_setting(app, kLocationsSection, file_name, path);
  return path;
}

}  // namespace quillon
