#include "formats/asc/AsciiVocabulary.h"

namespace quillon::asc {

void split_fields(std::string_view text, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  for (std::size_t start = 0;;) {
    const std::size_t hit = text.find(separator, start);
    if (hit == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return;
    }
    fields.push_back(text.substr(start, hit - start));
    start = hit + 1;
  }
}

bool is_blank_line(std::string_view line) {
  for (const char c : line)
    if (c != ' ') return false;
  return true;
}

}  // namespace quillon::asc
