/*
 * Sorts CDF lines by their first character, cuts fields out of them, and builds padded fields and
 * whole coordinate lines.
 */
#include "formats/cdf/CDFLines.h"

#include "util/NumberText.h"

namespace quillon::cdf {

LineKind Classify(std::string_view line) {
  if (line.empty()) return LineKind::Other;
  switch (line.front()) {
    case 'B': return LineKind::Header;
    case 'C': return line.size() >= 2 ? LineKind::Coordinate : LineKind::Other;
    case 'D': return LineKind::Text;
    default: return LineKind::Other;
  }
}

std::string_view Field(std::string_view line, std::size_t column, std::size_t width) {
  // substr throws when column lies past the end, so a short line yields an empty field instead.
  if (column >= line.size()) return {};
  return line.substr(column, width);
}

std::string LeftAligned(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  const std::string_view cut = text.substr(0, width);
  // cut is at most width long, so the subtraction cannot wrap around.
  return std::string(width - cut.size(), ' ') + std::string(cut);
}

void CoordinateLine(std::string& line, char pen, double y, double x) {
  // One line per vertex: built in place, its two fields right-aligned as RightAligned does.
  line.assign(2 + 2 * kNumberWidth, ' ');
  line[0] = 'C';
  line[1] = pen;
  // field_end is one past the field's last column; a number that is too long loses its tail, not
  // its leading digits.
  const auto place = [&line](std::size_t field_end, const std::string& number) {
    const std::size_t size = number.size() < kNumberWidth ? number.size() : kNumberWidth;
    line.replace(field_end - size, size, number.data(), size);
  };
  place(2 + kNumberWidth, FormatNumber(y));
  place(2 + 2 * kNumberWidth, FormatNumber(x));
}

}  // namespace quillon::cdf
