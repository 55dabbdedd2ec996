/*
 * Maps colour numbers to RGB values packed with red in the low byte, using a table file read whole
 * on first use, and finds the nearest palette index for the reverse direction. The byte order
 * decides only how the three bytes of a record are combined, so it may change between lookups
 * without reading the file again. standard_colour_table_bytes builds a table with the layout that
 * rgb_for reads in its default order.
 */
#include "tables/ColourTable.h"

#include <fstream>
#include <iterator>

#include "tables/Colours.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

ColourTable::ColourTable(std::string program_folder) : m_folder(std::move(program_folder)) {}

ColourTable::~ColourTable() = default;

std::string ColourTable::path() const { return add_backslash(m_folder) + kColourTableName; }

void ColourTable::create() {
  // The table is tiny: reading it once gives the same answers as reading per lookup.
  m_bytes.clear();
  std::ifstream in(path(), std::ios::binary);
  if (in) m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  m_created = true;
}

void ColourTable::byte_order(const std::string& order) {
  // An empty order becomes NUL, which fails the test below like any other wrong letter.
  const char c = order.empty() ? '\0' : static_cast<char>(ascii_upper(order.substr(0, 1))[0]);
  if (c != 'I' && c != 'M')
    throw QuillonError(err::ByteOrder, "ColourTable", "Byte order must be Intel or Motorola", ErrorLocation{path()});
  m_order = c;
}

std::int32_t ColourTable::rgb_for(std::int16_t index) {
  if (!m_created) create();
  if (m_order != 'I') m_order = 'M';
  // The record's 1-based position 3 * index + 4 is 16-bit arithmetic: above 10921 it overflows.
  const int position = 3 * static_cast<int>(index) + 4;
  if (position > 32767)
    raise_error(err::Overflow, "ColourTable", ErrorLocation{path()}, "colour number " + std::to_string(index));
  // Index -1 gives position 1, the three bytes ahead of index 0, and is accepted; -2 gives
  // position -2 and raises the error.
  if (position < 1)
    raise_error(err::BadRecordNumber, "ColourTable", ErrorLocation{path()}, "colour number " + std::to_string(index));
  const std::size_t offset = static_cast<std::size_t>(position - 1);
  unsigned b[3] = {0, 0, 0};
  // Bytes past the end of the table stay 0, so a missing file gives 0 and a record cut short keeps
  // the bytes it has.
  for (std::size_t k = 0; k < 3; ++k)
    if (offset + k < m_bytes.size()) b[k] = m_bytes[offset + k];
  if (m_order == 'I') return static_cast<std::int32_t>(b[0] + 256 * b[1] + 65536 * b[2]);
  // The last byte is the low one here: stored bytes 0, 0, 255 give 255, which is pure red.
  return static_cast<std::int32_t>(65536 * b[0] + 256 * b[1] + b[2]);
}

std::uint8_t nearest_colour_index(std::int32_t rgb) {
  std::uint8_t best = 1;
  double best_distance = -1;
  // Index 0 is left out of the search, so the result is never 0.
  for (int i = 1; i < 256; ++i) {
    const AciColour& c = kStandardAci[i];
    const double d = colour_distance(rgb, c.red + 256 * c.green + 65536 * c.blue);
    // The negative start value marks that nothing is chosen yet; the strict comparison keeps the
    // lower index on a tie.
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<std::uint8_t>(i);
    }
  }
  return best;
}

std::vector<unsigned char> standard_colour_table_bytes() {
  // Three leading bytes precede index 0; Motorola order stores blue, green, red.
  std::vector<unsigned char> bytes(3, 0);
  // Index 7 lands at offset 3 + 3 * 7 = 24, the same offset rgb_for gets from 3 * 7 + 4 - 1.
  for (const auto& c : kStandardAci) {
    bytes.push_back(c.blue);
    bytes.push_back(c.green);
    bytes.push_back(c.red);
  }
  return bytes;
}

}  // namespace quillon
