#include "formats/asc/AsciiVocabulary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon::asc {

// Sixteen bytes at a time where the text has them, as every line of a file passes here; each
// separator found is one bit of a mask.
void split_fields(std::string_view text, char separator, std::vector<std::string_view>& fields) {
  fields.clear();
  const char* start = text.data();
  const char* const end = start + text.size();
  const char* p = start;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(separator);
  for (; end - p >= 16; p += 16) {
    auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted)));
    for (; hits != 0; hits &= hits - 1) {
      const char* hit = p + __builtin_ctz(hits);
      fields.emplace_back(start, static_cast<std::size_t>(hit - start));
      start = hit + 1;
    }
  }
#endif
  for (; p != end; ++p) {
    if (*p != separator) continue;
    fields.emplace_back(start, static_cast<std::size_t>(p - start));
    start = p + 1;
  }
  fields.emplace_back(start, static_cast<std::size_t>(end - start));
}

bool is_blank_line(std::string_view line) {
  for (const char c : line)
    if (c != ' ') return false;
  return true;
}

}  // namespace quillon::asc
