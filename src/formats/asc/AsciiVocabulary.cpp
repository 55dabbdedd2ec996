#include "formats/asc/AsciiVocabulary.h"

namespace quillon::asc {

void split_fields(std::string_view text, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  // A plain loop: records are short, and their fields shorter than what pays for a call to memchr.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    fields.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  fields.push_back(text.substr(start));
}

bool is_blank_line(std::string_view line) {
  for (const char c : line)
    if (c != ' ') return false;
  return true;
}

}  // namespace quillon::asc
