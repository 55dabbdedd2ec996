#include "formats/asc/AscFormat.h"

namespace quillon::asc {

// Plain loops rather than find: fields are short, and each find is a library call.
void SplitFields(std::string_view text, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  const char* start = text.data();
  const char* const end = start + text.size();
  for (const char* p = start; p != end; ++p) {
    if (*p != separator) continue;
    fields.emplace_back(start, static_cast<std::size_t>(p - start));
    start = p + 1;
  }
  fields.emplace_back(start, static_cast<std::size_t>(end - start));
}

bool IsBlankLine(std::string_view line) {
  for (const char c : line)
    if (c != ' ') return false;
  return true;
}

}  // namespace quillon::asc
