/*
 * Checks the style table against small files whose bytes are laid out by hand or built from
 * entries. Record numbers start at 1; search_desc answers 0 when nothing matches, and line_colour
 * turns that 0 into record 1 in the caller's own variable. A table created with an empty path
 * answers with zeros, while a number past the end of a real file raises an error that carries its
 * source and file.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "util/Error.h"
#include "tables/CodeTableBuilder.h"
#include "tables/StyleTable.h"

namespace quillon {
namespace {

using test::TempDir;

TEST(StyleTable, CountsRecordsByFileLengthRoundedHalfToEven) {
  TempDir dir;
  // The lengths at half a record show the rounding: at 126 bytes a record, 1323 is 10.5 and falls
  // to 10, while 1449 is 11.5 and rises to 12.
  const std::pair<std::size_t, int> cases[] = {{0, 0}, {63, 0}, {189, 2}, {1260, 10}, {1323, 10}, {1449, 12}};
  for (const auto& [length, count] : cases) {
    StyleTable map;
    map.create(dir.write("t" + std::to_string(length), std::string(length, '\0')));
    EXPECT_EQ(map.count(), count) << length << " bytes";
  }
}

TEST(StyleTable, ReadsDescriptionAndBothColoursOfARecord) {
  TempDir dir;
  std::vector<CodeTableEntry> entries;
  for (int i = 1; i <= 8; ++i)
    entries.push_back({"", "Style " + std::to_string(i), static_cast<std::int16_t>(i * 10), static_cast<std::int16_t>(i * 100)});
  StyleTable map;
  map.create(dir.write("$LNGSL.DAT", lngsl_bytes(entries)));
  ASSERT_EQ(map.count(), 8);
  std::int32_t i = map.search_desc("Style 7");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(map.line_colour(i), 70);
  EXPECT_EQ(map.text_colour(i), 700);
  EXPECT_EQ(map.description(3), "Style 3");
}

TEST(StyleTable, UnknownDescriptionTakesRecordOne) {
  TempDir dir;
  StyleTable map;
  map.create(dir.write("$LNGSL.DAT", lngsl_bytes({{"", "First", 5, 6}, {"", "Second", 7, 8}})));
  std::int32_t i = map.search_desc("first");
  EXPECT_EQ(i, 0);
  // This call has to come before the check of i: it takes i by reference and changes it from 0 to
  // 1.
  EXPECT_EQ(map.line_colour(i), 5);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(map.text_colour(i), 6);
}

TEST(StyleTable, ColoursAreSignedSixteenBitLittleEndian) {
  TempDir dir;
  std::string record(kStyleTableRecordSize, '\0');
  record.replace(4, 4, "Test");
  record[44] = '\xFF';
  record[45] = '\xFF';
  record[76] = '\x34';
  record[77] = '\x12';
  StyleTable map;
  map.create(dir.write("$LNGSL.DAT", record));
  std::int32_t i = 1;
  EXPECT_EQ(map.line_colour(i), -1);
  EXPECT_EQ(map.text_colour(i), 0x1234);
}

TEST(StyleTable, DescriptionStopsAtNulOnly) {
  TempDir dir;
  std::string record(kStyleTableRecordSize, '\0');
  // The seven characters fill offsets 4 to 10 and byte 11 stays NUL, which ends the text. The
  // leading space belongs to the description, so a search without it finds nothing.
  record.replace(4, 7, " Faults");
  record.replace(12, 3, "xyz");  // after the NUL: not part of the description
  StyleTable map;
  map.create(dir.write("$LNGSL.DAT", record));
  EXPECT_EQ(map.description(1), " Faults");
  EXPECT_EQ(map.search_desc(" Faults"), 1);
  EXPECT_EQ(map.search_desc("Faults"), 0);
}

TEST(StyleTable, WithoutFileColoursAreZeroAndBeyondTheFileIsAnError) {
  TempDir dir;
  StyleTable none;
  none.create("");
  std::int32_t i = 0;
  EXPECT_EQ(none.line_colour(i), 0);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.search_desc("x"), 0);

  StyleTable map;
  map.create(dir.write("$LNGSL.DAT", lngsl_bytes({{"", "Only", 1, 2}})));
  try {
    map.text_colour(2);
    ADD_FAILURE();
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::BadRecordNumber);
    EXPECT_EQ(e.source(), "StyleTable");
    EXPECT_EQ(e.where().file, dir.file("$LNGSL.DAT"));
  }
}

}  // namespace
}  // namespace quillon
