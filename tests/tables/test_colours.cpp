/*
 * Tests the colour arithmetic, the colour names, the justification codes and the lookup of colours
 * in a table file. The first three are plain functions checked against lists of cases, many of
 * them parameterised so that each case is reported by itself. ColourTable is given a folder, not a
 * file: the fixture writes the table there under kColourTableName, and the lookups then read it.
 * The last test checks the table file that lies beside the built programs.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "support/TestSupport.h"
#include "tables/ColourTable.h"
#include "tables/Colours.h"
#include "util/Error.h"

namespace quillon {
namespace {

// Red is the lowest byte and blue the highest: rgb(255, 0, 0) is 255 and rgb(0, 0, 255) is
// 16711680.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

TEST(ColourDistance, ComponentsOfTheRgbValue) {
  // The distance is the root of the summed squares of the three differences, here 3 * 30 * 30.
  EXPECT_EQ(colour_distance(rgb(30, 30, 30), 0), std::sqrt(3.0 * 900));
  EXPECT_EQ(colour_distance(rgb(255, 0, 0), rgb(0, 0, 255)), std::sqrt(2.0 * 255 * 255));
  // The top byte is masked away.
  EXPECT_EQ(colour_distance(rgb(1, 2, 3) | 0x7F000000, rgb(1, 2, 3)), 0);
}

struct NearestCase {
  std::int32_t rgb;
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
  // it a failure would show the raw bytes of the struct.
  friend void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.rgb << " " << c.name; }
};

class Nearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(Nearest, PaletteName) { EXPECT_EQ(nearest_colour_name(GetParam().rgb), GetParam().name) << GetParam().rgb; }

INSTANTIATE_TEST_SUITE_P(Cases, Nearest,
                         ::testing::Values(NearestCase{0, "BLACK"}, NearestCase{16777215, "WHITE"},
                                           // As far from BLACK as from DARKGRAY: the later entry wins.
                                           NearestCase{rgb(30, 30, 30), "DARKGRAY"},
                                           NearestCase{rgb(255, 192, 203), "LIGHTGRAY"},
                                           NearestCase{rgb(0, 0, 128), "DARKGRAY"}, NearestCase{255, "RED"},
                                           NearestCase{rgb(255, 12, 203), "PINK"},
                                           NearestCase{rgb(250, 128, 144), "SALMON"},
                                           NearestCase{rgb(178, 96, 48), "MAROON"}));

TEST(Nearest, EveryPaletteEntryFindsItself) {
  // An exact match has distance 0, but on a tie the later entry wins, so this also fails when two
  // differently named entries share one value.
  for (const auto& c : NamedColours) EXPECT_EQ(nearest_colour_name(c.rgb()), c.name);
  // The differences are 44, 19 and 8, so the sum of squares is 2361 and its root about 48.59.
  EXPECT_NEAR(colour_distance(rgb(255, 192, 203), rgb(211, 211, 211)), 48.6, 0.05);
}

// Blanks around a word and its letter case are ignored, but a blank inside it or a trailing comma
// makes it unknown. The lookup answers -1 for an unknown name, as 0 is already the value of black.
TEST(IsColourName, TwentyWordsTrimmedAnyCase) {
  for (const char* word : RecognisedColourNames) EXPECT_TRUE(is_colour_name(word)) << word;
  EXPECT_TRUE(is_colour_name("  red "));
  EXPECT_TRUE(is_colour_name("DarkBlue"));
  EXPECT_TRUE(is_colour_name("darkgreen"));
  EXPECT_FALSE(is_colour_name("RED,"));
  EXPECT_FALSE(is_colour_name("GREY"));
  EXPECT_FALSE(is_colour_name("DARK BLUE"));
  EXPECT_FALSE(is_colour_name(""));
  EXPECT_EQ(colour_name_rgb(" yellow"), rgb(255, 255, 0));
  EXPECT_EQ(colour_name_rgb("GREY"), -1);
}

struct JustCase {
  std::uint8_t code;
  const char* letters;
  friend void PrintTo(const JustCase& c, std::ostream* os) { *os << static_cast<int>(c.code) << " " << c.letters; }
};

class Letters : public ::testing::TestWithParam<JustCase> {};

TEST_P(Letters, HorizontalThenVertical) { EXPECT_EQ(just_letters(GetParam().code), GetParam().letters); }

// The high half of the code is vertical (1 bottom, 2 centre, 3 top) and the low half horizontal (0
// left, 1 centre, 2 right). A half out of range falls back by itself: 0x42 keeps its R and becomes
// "RB", 0x05 keeps its B and becomes "LB".
INSTANTIATE_TEST_SUITE_P(Cases, Letters,
                         ::testing::Values(JustCase{0x00, "LB"}, JustCase{0x10, "LB"}, JustCase{0x21, "CC"},
                                           JustCase{0x32, "RT"}, JustCase{0x05, "LB"}, JustCase{0x42, "RB"},
                                           JustCase{0x30, "LT"}, JustCase{0x22, "RC"}, JustCase{0xFF, "LB"}));

struct ParseCase {
  const char* text;
  std::uint8_t code;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseJustCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseJustCases, LettersInEitherOrder) {
  EXPECT_EQ(parse_just(GetParam().text), GetParam().code) << '"' << GetParam().text << '"';
}

// C takes whichever direction the other letter leaves open: "CB" is 0x11, centred at the bottom,
// while "LC" is 0x20, left at mid-height; alone it fills both. Unknown letters are passed over, so
// "BXR" equals "BR", and lower case is not recognised. "R" alone leaves the vertical half 0.
INSTANTIATE_TEST_SUITE_P(Cases, ParseJustCases,
                         ::testing::Values(ParseCase{"BL", 0x10}, ParseCase{"TR", 0x32}, ParseCase{"CC", 0x21},
                                           ParseCase{" T ", 0x30}, ParseCase{"C", 0x21}, ParseCase{"bl", 0},
                                           ParseCase{"", 0}, ParseCase{"   ", 0}, ParseCase{"LB", 0x10},
                                           ParseCase{"BXR", 0x12}, ParseCase{"R", 0x02}, ParseCase{"CB", 0x11},
                                           ParseCase{"LC", 0x20}, ParseCase{"CR", 0x22}, ParseCase{"XY", 0}));

// A vertical half of 0 is left out because it does not survive the trip: 0x00 is written "LB",
// which reads back as 0x10.
TEST(Justification, EveryCodeReadsBackFromBothLetterOrders) {
  // The nine placements a reader gives: bottom, middle or top, each left, centre or right.
  for (std::uint8_t vertical : {0x10, 0x20, 0x30})
    for (std::uint8_t horizontal : {0, 1, 2}) {
      const auto code = static_cast<std::uint8_t>(vertical | horizontal);
      const std::string written = just_letters(code);
      const std::string reversed{written[1], written[0]};
      EXPECT_EQ(parse_just(written), code) << written;
      EXPECT_EQ(parse_just(reversed), code) << reversed;
      EXPECT_EQ(just_letters(parse_just(written)), written);
    }
}

class ColourTableTest : public ::testing::Test {
 protected:
  test::TempDir m_dir;
  void write_table(const std::string& bytes) const { m_dir.write(kColourTableName, bytes); }
};

TEST_F(ColourTableTest, ByteOrders) {
  std::string bytes(9, '\0');
  // Byte 6 is the first byte of record 1, since records start at 3 + 3 * index. Motorola order
  // takes it as blue, Intel order as red.
  bytes[6] = '\xFF';
  write_table(bytes);
  ColourTable motorola(m_dir.path().string());
  EXPECT_EQ(motorola.rgb_for(1), 16711680);
  ColourTable intel(m_dir.path().string());
  intel.byte_order("intel");
  EXPECT_EQ(intel.rgb_for(1), 255);
  // The order may change after a lookup and applies to the next one; a lower-case single letter is
  // enough.
  intel.byte_order("m");
  EXPECT_EQ(intel.rgb_for(1), 16711680);
}

TEST_F(ColourTableTest, RecordsAfterThreeLeadingBytes) {
  // The length is explicit as in the other byte strings here, where NULs would end a literal
  // early. Index -1 leads to offset 0 and therefore returns the three leading bytes as a colour.
  write_table(std::string("\x01\x02\x03\x10\x20\x30\x40\x50\x60", 9));
  ColourTable table(m_dir.path().string());
  EXPECT_EQ(table.rgb_for(0), 0x102030);
  EXPECT_EQ(table.rgb_for(1), 0x405060);
  EXPECT_EQ(table.rgb_for(2), 0);  // beyond the end of the file
  EXPECT_EQ(table.rgb_for(-1), 0x010203);
}

TEST_F(ColourTableTest, ABadByteOrderLetterIsError1023) {
  ColourTable table(m_dir.path().string());
  table.byte_order("I");
  // Only the start of the text could make " I" pass, and it is not trimmed, so it is refused like
  // the empty text.
  for (const char* order : {"X", "", " I"}) {
    try {
      table.byte_order(order);
      FAIL() << '"' << order << "\" taken";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), 1023);
      EXPECT_EQ(e.source(), "ColourTable");
      EXPECT_EQ(e.description(), "Byte order must be Intel or Motorola");
      EXPECT_EQ(e.where().file, m_dir.file(kColourTableName));
    }
  }
  // Written after the table was constructed, yet the first lookup sees it. A refused order must
  // leave the earlier one in force: byte 6 is still read as red.
  write_table(std::string("\0\0\0\0\0\0\xFF\0\0", 9));
  EXPECT_EQ(table.rgb_for(1), 255);  // still Intel
}

TEST_F(ColourTableTest, AnIndexAbove10921Overflows) {
  write_table(std::string(9, '\0'));
  ColourTable table(m_dir.path().string());
  // The offset 3 * 10921 + 3 is 32766 and fits a signed 16-bit number; for 10922 it would be
  // 32769. An offset that fits but lies past the end of the file gives 0, not an error.
  EXPECT_EQ(table.rgb_for(10921), 0);
  for (std::int16_t index : {std::int16_t{10922}, std::int16_t{32767}}) {
    try {
      table.rgb_for(index);
      FAIL() << index;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::Overflow);
      EXPECT_EQ(e.where().file, m_dir.file(kColourTableName));
    }
  }
}

TEST_F(ColourTableTest, AMissingFileReadsBlack) {
  ColourTable table(m_dir.path().string());
  for (std::int16_t i : {0, 1, 7, 255}) EXPECT_EQ(table.rgb_for(i), 0);
}

TEST_F(ColourTableTest, CreateReadsTheFileAgain) {
  ColourTable table(m_dir.path().string());
  // This lookup happens while the file is missing, so the table has already answered once before
  // the file appears.
  EXPECT_EQ(table.rgb_for(0), 0);
  write_table(std::string("\0\0\0\0\0\x07", 6));
  // Has the new file read; record 0 is its bytes 3 to 5, and the last of them is red, hence 7.
  table.create();
  EXPECT_EQ(table.rgb_for(0), 7);
}

TEST(StandardColourTable, TheFileBesideThePrograms) {
  const std::string bytes = test::read_file_bytes(std::string(QUILLON_BIN_DIR) + "/" + kColourTableName);
  // Three leading bytes and 256 records of three. Stopping here on a wrong size also protects the
  // direct indexing of bytes below.
  ASSERT_EQ(bytes.size(), 771u);
  const auto generated = standard_colour_table_bytes();
  EXPECT_EQ(bytes, std::string(generated.begin(), generated.end()));

  ColourTable table(QUILLON_BIN_DIR);
  EXPECT_EQ(table.rgb_for(1), 255);                 // red
  EXPECT_EQ(table.rgb_for(2), rgb(255, 255, 0));    // yellow
  EXPECT_EQ(table.rgb_for(3), rgb(0, 255, 0));      // green
  EXPECT_EQ(table.rgb_for(5), rgb(0, 0, 255));      // blue
  EXPECT_EQ(table.rgb_for(7), rgb(0, 0, 0));        // black: drawn dark on a light sheet
  EXPECT_EQ(table.rgb_for(12), rgb(165, 0, 0));
  EXPECT_EQ(table.rgb_for(255), rgb(255, 255, 255));
  // Motorola order: blue, green, red in the file.
  EXPECT_EQ(static_cast<unsigned char>(bytes[3 * 1 + 3 + 2]), 255);
  // The cast is needed because char may be signed, and a byte of 0xFF would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[3 * 1 + 3]), 0);
  for (int i = 0; i < 256; ++i) {
    const auto& c = kStandardAci[i];
    EXPECT_EQ(table.rgb_for(static_cast<std::int16_t>(i)), rgb(c.red, c.green, c.blue)) << i;
  }
}

}  // namespace
}  // namespace quillon
