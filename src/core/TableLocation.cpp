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
  const std::string upper = AsciiUpper(path);
  const std::string name = AsciiUpper(file_name);
  if (upper.size() >= name.size() && upper.compare(upper.size() - name.size(), name.size(), name) == 0)
    return path;
  return AddBackslash(path) + file_name;
}

}  // namespace

std::string TablePromptTitle(const std::string& file_name) { return "Error Finding " + file_name; }

std::string TablePromptText(const std::string& file_name) {
  return "Could Not locate " + file_name + "\r\n\r\nPlease type it's location in the box below";
}

std::string LocateTable(const std::string& file_name, const std::string& app, Services& services,
                        const std::string& explicit_path) {
  if (!explicit_path.empty()) {
    if (FileExists(explicit_path)) return explicit_path;
    const std::string inside = with_table_name(explicit_path, file_name);
    return FileExists(inside) ? inside : std::string();
  }

  // The package's registered folder comes first where a registry exists; on this platform there
  // is none, so the search starts with the remembered location.
  const std::string stored = services.GetSetting(app, kLocationsSection, file_name, "");
  if (!stored.empty() && FileExists(stored)) return stored;

  std::string path = services.ProgramFolder();
  for (int asked = 0;; ++asked) {
    path = with_table_name(path, file_name);
    if (FileExists(path)) break;
    if (asked == kMaxPrompts) return {};
    const auto answer = services.Prompt(TablePromptTitle(file_name), TablePromptText(file_name), "");
    if (!answer || TrimSpaces(*answer).empty()) return {};
    path = *answer;
  }
  services.SaveSetting(app, kLocationsSection, file_name, path);
  return path;
}

}  // namespace quillon
