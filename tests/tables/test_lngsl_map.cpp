/*
 * Checks the reading of a table file made of fixed-size records that hold a description and two
 * signed colours. A test writes the bytes into a temporary folder, hands the path to Create and
 * then queries the map. SearchDesc gives a record number counted from 1, or 0 for no match, and
 * that number goes on to the colour calls.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "util/Error.h"
#include "tables/CodeTableBuilder.h"
#include "tables/LNGSLMap.h"

namespace quillon {
namespace {

using test::TempDir;

TEST(LNGSLMap, CountsRecordsByFileLengthRoundedHalfToEven) {
  TempDir dir;
  // A record takes 126 bytes and halves go to the even count: 63 bytes is 0.5 and gives 0, 189 is
  // 1.5 and gives 2, 1323 is 10.5 and gives 10.
  const std::pair<std::size_t, int> cases[] = {{0, 0}, {63, 0}, {189, 2}, {1260, 10}, {1323, 10}, {1449, 12}};
  for (const auto& [length, count] : cases) {
    LNGSLMap map;
    map.Create(dir.write("t" + std::to_string(length), std::string(length, '\0')));
    EXPECT_EQ(map.Count(), count) << length << " bytes";
  }
}

TEST(LNGSLMap, ReadsDescriptionAndBothColoursOfARecord) {
  TempDir dir;
  std::vector<CodeTableEntry> entries;
  for (int i = 1; i <= 8; ++i)
    entries.push_back({"", "Style " + std::to_string(i), static_cast<std::int16_t>(i * 10), static_cast<std::int16_t>(i * 100)});
  LNGSLMap map;
  map.Create(dir.write("$LNGSL.DAT", LNGSLBytes(entries)));
  ASSERT_EQ(map.Count(), 8);
  std::int32_t i = map.SearchDesc("Style 7");
  EXPECT_EQ(i, 7);
  EXPECT_EQ(map.LineColour(i), 70);
  EXPECT_EQ(map.TextColour(i), 700);
  EXPECT_EQ(map.Description(3), "Style 3");
}

TEST(LNGSLMap, UnknownDescriptionTakesRecordOne) {
  TempDir dir;
  LNGSLMap map;
  map.Create(dir.write("$LNGSL.DAT", LNGSLBytes({{"", "First", 5, 6}, {"", "Second", 7, 8}})));
  std::int32_t i = map.SearchDesc("first");
  EXPECT_EQ(i, 0);
  // The search is case-sensitive, so i is 0 here. LineColour then reads record 1 and writes 1 back
  // into i, which TextColour gets below.
  EXPECT_EQ(map.LineColour(i), 5);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(map.TextColour(i), 6);
}

TEST(LNGSLMap, ColoursAreSignedSixteenBitLittleEndian) {
  TempDir dir;
  std::string record(kLNGSLRecordSize, '\0');
  record.replace(4, 4, "Test");
  // The line colour sits at offset 44 and the text colour at 76, low byte first: FF FF reads as
  // -1, 34 12 as 0x1234.
  record[44] = '\xFF';
  record[45] = '\xFF';
  record[76] = '\x34';
  record[77] = '\x12';
  LNGSLMap map;
  map.Create(dir.write("$LNGSL.DAT", record));
  std::int32_t i = 1;
  EXPECT_EQ(map.LineColour(i), -1);
  EXPECT_EQ(map.TextColour(i), 0x1234);
}

TEST(LNGSLMap, DescriptionStopsAtNulOnly) {
  TempDir dir;
  std::string record(kLNGSLRecordSize, '\0');
  record.replace(4, 7, " Faults");
  record.replace(12, 3, "xyz");  // after the NUL: not part of the description
  LNGSLMap map;
  map.Create(dir.write("$LNGSL.DAT", record));
  EXPECT_EQ(map.Description(1), " Faults");
  EXPECT_EQ(map.SearchDesc(" Faults"), 1);
  EXPECT_EQ(map.SearchDesc("Faults"), 0);
}

TEST(LNGSLMap, WithoutFileColoursAreZeroAndBeyondTheFileIsAnError) {
  TempDir dir;
  LNGSLMap none;
  none.Create("");
  std::int32_t i = 0;
  EXPECT_EQ(none.LineColour(i), 0);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.SearchDesc("x"), 0);

  LNGSLMap map;
  map.Create(dir.write("$LNGSL.DAT", LNGSLBytes({{"", "Only", 1, 2}})));
  try {
    // The file holds one record, so 2 lies past its end and the call has to throw before
    // ADD_FAILURE is reached.
    map.TextColour(2);
    ADD_FAILURE();
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::FileAccess);
    EXPECT_NE(std::string(e.what()).find("$LNGSL.DAT"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon
