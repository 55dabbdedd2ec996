#pragma once
// The lines of a GeoGraphix CDF file, shared by the reader and the writer: a header line per
// feature ("B", code, closed digit), coordinate lines ("C", groups of pen code, Y, X) and one
// fixed-width text line ("D").
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::cdf {

enum class LineKind { Header, Coordinate, Text, Other };

// Header "B" (upper case only); coordinate "C" with at least one more character; text "D".
LineKind classify(std::string_view line);

// Columns, 0-based here, of the header line.
inline constexpr std::size_t kHeaderCodeColumn = 1, kHeaderCodeWidth = 7;
inline constexpr std::size_t kHeaderClosedColumn = 8;

// A coordinate group: pen code, Y in 15 characters, X in 15 (both right-aligned when written).
inline constexpr std::size_t kGroupWidth = 31;
inline constexpr std::size_t kGroupYColumn = 1, kGroupXColumn = 16, kNumberWidth = 15;
inline constexpr char kPenUp = 'U';
inline constexpr char kPenDown = 'D';

// The text line: 80 columns, each field left-aligned in its place.
struct TextField {
  std::size_t column;  // 0-based
  std::size_t width;
};
inline constexpr std::size_t kTextLineWidth = 80;
inline constexpr TextField kTextY{1, 15};
inline constexpr TextField kTextX{16, 15};
inline constexpr TextField kTextUnits{31, 1};
inline constexpr TextField kTextSize{32, 5};
inline constexpr TextField kTextAngle{37, 3};
inline constexpr TextField kTextHeight{40, 1};  // always "H"
inline constexpr TextField kTextJust{41, 2};
inline constexpr TextField kTextLength{43, 3};
inline constexpr TextField kTextString{46, 34};

// Entity code written when an entity has none: the default code with its closed digit.
inline constexpr const char* kDefaultHeaderCode = "09000000";
// Layer name of a feature whose code has no numeric value.
inline constexpr const char* kUnassociatedLayer = "Unassociated";

// The field of line at column and width, shorter or empty where the line ends first.
std::string_view Field(std::string_view line, std::size_t column, std::size_t width);

// text cut to width, then padded with spaces on the right (left-aligned) or left (right-aligned).
std::string left_aligned(std::string_view text, std::size_t width);
std::string right_aligned(std::string_view text, std::size_t width);

// "C" + pen + Y + X, right-aligned, written from out on; returns the end of the line.
inline constexpr std::size_t kCoordinateLineWidth = 2 + 2 * kNumberWidth;
char* coordinate_line(char* out, char pen, double y, double x);

}  // namespace quillon::cdf
