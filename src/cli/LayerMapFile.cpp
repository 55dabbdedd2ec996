#include "cli/LayerMapFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "cli/UsageError.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace {

// One field from i: quoted ("" inside for a quote) or up to the next comma (last: the line's end),
// without surrounding spaces. i ends after the field's comma; false when the field is malformed.
bool next_field(const std::string& line, std::size_t& i, bool last, std::string& field) {
  field.clear();
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '"') {
    for (++i;; ++i) {
      if (i >= line.size()) return false;
      if (line[i] != '"') {
        field += line[i];
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        break;
      }
    }
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    if (last) return i == line.size();
    if (i >= line.size() || line[i] != ',') return false;
    ++i;
    return true;
  }
  // The code or description takes the rest of the line, commas included.
  const std::size_t end = last ? line.size() : line.find(',', i);
  if (end == std::string::npos) return false;
  field = std::string(trim_spaces(std::string_view(line).substr(i, end - i)));
  i = last ? end : end + 1;
  return true;
}

}  // namespace

bool is_code_text(std::string_view text) {
  return text.size() == 7 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<LayerMapEntry> parse_layer_map(const std::string& text, const std::string& path) {
  std::vector<LayerMapEntry> entries;
  std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark
  std::int64_t line_number = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line_number;
    if (trim_spaces(line).empty()) continue;
    std::size_t i = 0;
    LayerMapEntry entry;
    entry.line = line_number;
    if (!next_field(line, i, false, entry.layer) || !next_field(line, i, true, entry.code_or_description) ||
        entry.layer.empty())
      throw UsageError("--layer-map " + path + ", line " + std::to_string(line_number) +
                       ": expected \"layer,code\" or \"layer,description\"");
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<LayerMapEntry> read_layer_map(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError("--layer-map: cannot read " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parse_layer_map(text, path);
}

}  // namespace quillon::cli
