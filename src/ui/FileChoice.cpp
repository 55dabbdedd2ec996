/*
 * Turns format list items and paths into the strings a file dialog needs, and the dialog's answer
 * back into text for the window. A list item carries its pattern in its last brackets, and both
 * its extension and its filter entry are cut from there. The filter travels as one string with
 * bars between its parts, which qt_name_filters() splits into the entries Qt expects. The
 * functions keep no state.
 */
#include "ui/FileChoice.h"

#include "ui/TextDisplay.h"
#include "util/Paths.h"

namespace quillon {

namespace {

// What the item's last brackets hold: "*.shp", "*.gpkg".
std::string in_last_brackets(const std::string& item) {
  const std::size_t close = item.rfind(')');
  if (close == std::string::npos) return {};
  // The search runs back from the closing bracket, so earlier brackets in the description do not
  // count.
  const std::size_t open = item.rfind('(', close);
  if (open == std::string::npos) return {};
  return item.substr(open + 1, close - open - 1);
}

std::vector<std::string> split_bars(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets a text that ends in a bar give a last empty part: "a|b|" becomes "a", "b" and "".
  while (start <= text.size()) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string list_item_pattern(const std::string& item) { return in_last_brackets(item); }

std::string list_item_extension(const std::string& item) {
  const std::string pattern = in_last_brackets(item);
  // "*.shp" gives ".shp"; a lone "*" or a pattern without the star gives no extension.
  return pattern.size() > 1 && pattern[0] == '*' ? pattern.substr(1) : std::string();
}

std::string browse_filter(const std::vector<std::string>& items) {
  std::string filter;
  for (const auto& item : items) filter += item + "|" + list_item_pattern(item) + "|";
  return filter + "All Files (*.*)|*.*|";
}

std::string suggested_name(const std::string& own_path, const std::string& other_path,
                          const std::string& selected_item) {
  if (!own_path.empty()) return own_path;
  if (other_path.empty()) return {};
  std::string name = strip_extension(other_path);
  if (!selected_item.empty()) name += list_item_extension(selected_item);
  return name;
}

std::vector<std::string> selected_files_from_paths(const std::vector<std::string>& paths) {
  if (paths.size() <= 1) return paths;
  std::string folder = folder_part(paths.front());
  // A folder that is nothing but a separator keeps it, since removing it would leave an empty
  // name.
  if (!folder.empty() && is_separator(folder.back()) && folder.size() > 1) folder.pop_back();
  std::vector<std::string> selected{folder};
  for (const auto& p : paths) selected.push_back(file_name_part(p));
  return selected;
}

std::string selected_files_caption(const std::vector<std::string>& folder_then_names) {
  if (folder_then_names.size() < 2) return {};
  const std::size_t n = folder_then_names.size() - 1;
  std::string caption = std::to_string(n) + (n == 1 ? " file: " : " files: ");
  for (std::size_t i = 1; i < folder_then_names.size(); ++i) caption += (i > 1 ? ", " : "") + folder_then_names[i];
  return caption;
}

QStringList qt_name_filters(const std::string& filter) {
  const std::vector<std::string> parts = split_bars(filter);
  QStringList filters;
  // Parts are taken in pairs, and a part without a partner is left out: "A|*.a|" splits into
  // three, and the empty third is passed over.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) continue;
    // Qt takes the patterns from the brackets at the end of the entry, so the entry is rebuilt
    // from its description (up to any bracket) and the pattern given beside it.
    std::string name = parts[i].substr(0, parts[i].find('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (patterns == "*.*") patterns = "*";
    filters << display_text(name) + " (" + display_text(patterns) + ")";
  }
  return filters;
}

}  // namespace quillon
