#include "formats/asc/AscFormat.h"

namespace quillon::asc {

void SplitFields(std::string_view text, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(separator, start);
    if (hit == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return;
    }
    fields.push_back(text.substr(start, hit - start));
    start = hit + 1;
  }
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace quillon::asc
