#pragma once
// ColourTable: DXF colour numbers to RGB values through the table file "ACADTBL.TBL".
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

inline constexpr const char* kColourTableName = "ACADTBL.TBL";

class ColourTable {
 public:
  // The table is looked up in program_folder ("ACADTBL.TBL" beside the program).
  explicit ColourTable(std::string program_folder);
  ~ColourTable();
  ColourTable(const ColourTable&) = delete;
  ColourTable& operator=(const ColourTable&) = delete;

  // Opens (and reads) the table file; a missing file reads as all black.
  void create();
  // "I" (Intel) or "M" (Motorola) by its first letter, any case; anything else raises error 1023.
  void byte_order(const std::string& order);
  // The RGB value of a colour index; an index above 10921 raises error 6, one below -1 error 63,
  // one beyond the file 0.
  std::int32_t rgb_for(std::int16_t index);
  // The table file's path.
  std::string path() const;

 private:
  std::string m_folder;
  char m_order = 'M';
  bool m_created = false;
  std::vector<unsigned char> m_bytes;  // the whole table: it is small and read once
};

// The standard 256-entry colour index palette, as red, green, blue (written to ACADTBL.TBL).
struct AciColour {
  std::uint8_t red, green, blue;
};
extern const AciColour kStandardAci[256];

// The index 1 to 255 of the standard palette nearest to rgb, by colour_distance; on equal
// distance the lower index.
std::uint8_t nearest_colour_index(std::int32_t rgb);

// The bytes of a colour table file holding kStandardAci in Motorola order.
std::vector<unsigned char> standard_colour_table_bytes();

}  // namespace quillon
