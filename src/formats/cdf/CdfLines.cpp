/*
 * Classifies lines and cuts fields for the reader; pads fields and builds coordinate lines for the
 * writer. No state is kept, and Field returns a view that is valid only while the line's text is.
 */
#include "formats/cdf/CdfLines.h"

#include <cstring>

#include "util/NumberText.h"

namespace quillon::cdf {

LineKind classify(std::string_view line) {
  if (line.empty()) return LineKind::Other;
  switch (line.front()) {
    case 'B': return LineKind::Header;
    // A lone "C" carries no pen code, so it is not a coordinate line.
    case 'C': return line.size() >= 2 ? LineKind::Coordinate : LineKind::Other;
    case 'D': return LineKind::Text;
    default: return LineKind::Other;
  }
}

std::string_view Field(std::string_view line, std::size_t column, std::size_t width) {
  if (column >= line.size()) return {};
  return line.substr(column, width);
}

std::string left_aligned(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string right_aligned(std::string_view text, std::size_t width) {
  const std::string_view cut = text.substr(0, width);
  return std::string(width - cut.size(), ' ') + std::string(cut);
}

// out needs room for all 32 characters; no terminator is added, so the returned end marks the
// length.
char* coordinate_line(char* out, char pen, double y, double x) {
  // One line per vertex: built in place, each field right-aligned as right_aligned does (a number
  // longer than the field keeps its first characters).
  std::memset(out, ' ', kCoordinateLineWidth);
  out[0] = 'C';
  out[1] = pen;
  char number[kNumberTextCapacity];
  const auto place = [out, &number](std::size_t field_end, double value) {
    std::size_t size = format_number_to(number, value);
    if (size > kNumberWidth) size = kNumberWidth;
    // An 8-character Y, with field_end 17, fills offsets 9 to 16 and leaves 2 to 8 blank.
    std::memcpy(out + field_end - size, number, size);
  };
  place(2 + kNumberWidth, y);
  place(kCoordinateLineWidth, x);
  return out + kCoordinateLineWidth;
}

}  // namespace quillon::cdf
