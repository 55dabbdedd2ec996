/*
 * Checks that CDFMap counts, reads and searches fixed 67-byte records, and that the builder turns
 * a text list into the same bytes. The tests write a table into a TempDir, either from raw records
 * or through CDFMapBytes, hand its path to Create and then query by index. Indexes start at 1 and
 * 0 means not found, so a search result can go straight to Description. SearchCode takes its text
 * by reference and may rewrite it, which is why the tests pass named strings.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "util/Error.h"
#include "tables/CDFMap.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::TempDir;

// One raw 67-byte record: code pieces at bytes 2 and 12, description at 24.
std::string record(const std::string& head3, const std::string& tail4, const std::string& description) {
  // The pieces must be exactly 3 and 4 bytes long, or replace would shift the later fields; the
  // description is padded or cut to 43 bytes, which ends the record at 24 + 43 = 67.
  std::string r(kCDFMapRecordSize, ' ');
  r.replace(2, 3, head3);
  r.replace(12, 4, tail4);
  std::string desc = description;
  desc.resize(43, '\0');
  r.replace(24, 43, desc);
  return r;
}

std::string table_file(const TempDir& dir, const std::vector<CodeTableEntry>& entries) {
  return dir.write("$CDF.MAP", CDFMapBytes(entries));
}

TEST(CDFMap, CountsRecordsByFileLengthRounded) {
  TempDir dir;
  // The length is divided by 67 and rounded to nearest: 30 / 67 is 0.45 and gives 0, 34 / 67 is
  // 0.51 and gives 1, 704 / 67 is 10.51 and gives 11.
  const std::pair<std::size_t, int> cases[] = {{0, 0}, {30, 0}, {34, 1}, {670, 10}, {700, 10}, {704, 11}};
  for (const auto& [length, count] : cases) {
    CDFMap map;
    map.Create(dir.write("t" + std::to_string(length), std::string(length, 'x')));
    EXPECT_EQ(map.Count(), count) << length << " bytes";
  }
}

TEST(CDFMap, ALargeFileOffersItsFirst32767Records) {
  TempDir dir;
  CDFMap map;
  // Three records more than the largest signed 16-bit number, so the count has to be capped and
  // not wrapped.
  map.Create(dir.write("big", std::string(67 * 32770, ' ')));
  EXPECT_EQ(map.Count(), 32767);
}

TEST(CDFMap, CodeJoinsItsTwoPiecesAndStopsAtNul) {
  TempDir dir;
  CDFMap map;
  // The explicit lengths carry the NUL bytes into the strings. In the second record the NUL in the
  // first piece ends the whole code, so "5678" is not joined on.
  map.Create(dir.write("$CDF.MAP", record("ABC", "1234", "Roads  ") + record(std::string("AB\0", 3), "5678", "Wells") +
                                       record("XYZ", std::string("12\0\0", 4), std::string("Cut\0here", 8))));
  ASSERT_EQ(map.Count(), 3);
  EXPECT_EQ(map.Code(1), "ABC1234");
  EXPECT_EQ(map.Code(2), "AB");
  EXPECT_EQ(map.Code(3), "XYZ12");
  EXPECT_EQ(map.Description(1), "Roads  ");  // trailing spaces stay
  EXPECT_EQ(map.Description(3), "Cut");
}

TEST(CDFMap, PartialLastRecordReadsAsNulPadded) {
  TempDir dir;
  CDFMap map;
  std::string bytes = record("ABC", "1234", "First") + record("DEF", "5678", "Second");
  // 107 bytes make 1.6 records, which rounds to 2. The second description starts at byte 91, so
  // all six letters of "Second" are still in the file.
  bytes.resize(67 + 40);  // the second record's description is cut after 16 of its bytes
  map.Create(dir.write("$CDF.MAP", bytes));
  ASSERT_EQ(map.Count(), 2);
  EXPECT_EQ(map.Code(2), "DEF5678");
  EXPECT_EQ(map.Description(2), "Second");
}

TEST(CDFMap, OutsideItsRecordsAndWithoutFileEverythingIsEmpty) {
  TempDir dir;
  CDFMap before;
  EXPECT_EQ(before.Count(), 0);
  EXPECT_EQ(before.Code(1), "");
  EXPECT_EQ(before.Description(1), "");
  std::string text = "ABC";
  EXPECT_EQ(before.SearchCode(text), 0);
  EXPECT_EQ(before.SearchDesc("Roads"), 0);

  CDFMap missing;
  missing.Create(dir.file("nothing.map"));
  EXPECT_TRUE(missing.Created());
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Count(), 0);

  CDFMap map;
  map.Create(table_file(dir, {{"ABC1234", "Roads"}}));
  EXPECT_EQ(map.Description(0), "");  // a failed search hands 0 on
  EXPECT_EQ(map.Code(0), "");
  EXPECT_EQ(map.Description(2), "");
  EXPECT_EQ(map.Description(-1), "");
}

TEST(CDFMap, CreateRunsOnce) {
  TempDir dir;
  CDFMap map;
  map.Create(dir.file("missing"));
  // The first call counts as the one creation even though its file is missing, so this valid table
  // is not read and the count stays 0 instead of 1.
  map.Create(table_file(dir, {{"ABC1234", "Roads"}}));
  EXPECT_EQ(map.Count(), 0);
}

class CDFMapSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the expected indexes below are positions in this list, and when several
    // codes match, the earliest one is returned.
    map.Create(table_file(dir, {{"XYZ0001", "Contour 300 Ft."},
                                {"ABC1234", "Road Centreline"},
                                {"ABC9999", "Road Edge"},
                                {"AB00000", "Abandoned Well"},
                                {"0900000", "Default"}}));
  }
  TempDir dir;
  CDFMap map;
};

TEST_F(CDFMapSearch, ShortCodeFindsByItsBeginningAndGetsAStar) {
  std::string text = "ABC";
  EXPECT_EQ(map.SearchCode(text), 2);
  EXPECT_EQ(text, "ABC*");
  EXPECT_EQ(map.SearchCode(text), 2);  // remembered
  std::string again = "ABC";
  EXPECT_EQ(map.SearchCode(again), 2);
  EXPECT_EQ(again, "ABC*");
}

TEST_F(CDFMapSearch, BlankPaddedCodeIsTrimmedBeforeTheStar) {
  std::string text = " AB ";
  // "AB*" fits records 2, 3 and 4; the first of them wins.
  EXPECT_EQ(map.SearchCode(text), 2);
  EXPECT_EQ(text, "AB*");
}

TEST_F(CDFMapSearch, FullCodesMustMatchWholly) {
  // A code under seven characters is searched as a beginning, so "ABC999" finds ABC9999. In
  // patterns ? stands for one character, # for one digit and [!A] for anything but A: "###0000"
  // fits only 0900000. Letter case counts, and eight characters match nothing.
  const std::pair<std::string, int> cases[] = {
      {"ABCDEFGH", 0}, {"ABC9999", 3}, {"ABC999", 3}, {"AB?0000", 4}, {"[!A]*", 1}, {"###0000", 5}, {"abc1234", 0}};
  for (const auto& [code, index] : cases) {
    std::string text = code;
    EXPECT_EQ(map.SearchCode(text), index) << code;
    // Short codes may come back with a star added, so only the longer ones are required to be
    // unchanged.
    if (code.size() >= 7) {
      EXPECT_EQ(text, code);
    }
  }
}

TEST_F(CDFMapSearch, FailedSearchKeepsTheRememberedPair) {
  std::string text = "ABC9999";
  ASSERT_EQ(map.SearchCode(text), 3);
  std::string other = "QQQ";
  // The failed search in between must not disturb the answer for the code found before it.
  EXPECT_EQ(map.SearchCode(other), 0);
  std::string same = "ABC9999";
  EXPECT_EQ(map.SearchCode(same), 3);
}

TEST_F(CDFMapSearch, DescriptionsAreComparedExactly) {
  EXPECT_EQ(map.SearchDesc("Road Edge"), 3);
  EXPECT_EQ(map.SearchDesc("Road Edge"), 3);
  EXPECT_EQ(map.SearchDesc("road edge"), 0);
  EXPECT_EQ(map.SearchDesc("Road"), 0);
  EXPECT_EQ(map.SearchDesc("Default"), 5);
}

TEST(CDFMap, EmptyDescriptionBeforeAnySearchFindsNothing) {
  TempDir dir;
  CDFMap map;
  map.Create(table_file(dir, {{"ABC1234", ""}}));
  // Record 1 does have an empty description, so a plain comparison would give 1; the expected
  // answer is still 0.
  EXPECT_EQ(map.SearchDesc(""), 0);
}

TEST(CodeTableBuilder, ReadsTheListAndNamesTheBadLine) {
  // The comment line and the blank line are skipped, both line endings are accepted, and whatever
  // follows the third comma is description, commas included.
  const auto entries = ParseCodeTableList("# code, line, text, description\r\n\r\nABC1234, 3, -1, Roads, main\n", "list.txt");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].code, "ABC1234");
  EXPECT_EQ(entries[0].line_colour, 3);
  EXPECT_EQ(entries[0].text_colour, -1);
  EXPECT_EQ(entries[0].description, "Roads, main");

  for (const char* bad : {"ABC1234, 3, Roads\n", "ABC1234, x, 1, Roads\n"}) {
    try {
      ParseCodeTableList(std::string("# header\n") + bad, "list.txt");
      ADD_FAILURE() << bad;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::TypeMismatch);
      EXPECT_EQ(e.where().file, "list.txt");
      EXPECT_EQ(e.where().line, 2);
    }
  }
  // A code has room for 3 + 4 = 7 characters, so eight are refused rather than cut.
  EXPECT_THROW(CDFMapBytes({{"ABCDEFGH", "x"}}), QuillonError);
  EXPECT_THROW(LNGSLBytes({{"A", std::string(41, 'x')}}), QuillonError);
}

TEST(CodeTableBuilder, ShippedExampleTablesAreBuiltFromTheirList) {
  const std::string folder = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
  const auto entries = ParseCodeTableList(test::ReadFileBytes(folder + "code_tables.txt"), "code_tables.txt");
  ASSERT_FALSE(entries.empty());
  // Comparing whole files catches a list that was edited without rebuilding the tables beside it.
  EXPECT_EQ(test::ReadFileBytes(folder + "$CDF.MAP"), CDFMapBytes(entries));
  EXPECT_EQ(test::ReadFileBytes(folder + "$LNGSL.DAT"), LNGSLBytes(entries));
  CDFMap map;
  map.Create(folder + "$CDF.MAP");
  EXPECT_EQ(map.Count(), static_cast<int>(entries.size()));
  std::string code = "09";
  EXPECT_EQ(map.Description(map.SearchCode(code)), "Default");
}

}  // namespace
}  // namespace quillon
