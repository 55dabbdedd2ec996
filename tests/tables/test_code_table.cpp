/*
 * Exercises CodeTable on small files made on the spot, then the builder functions that produce
 * such files from a text list. Each table goes to disk first and is read back through create, so
 * layout, counting and searching are tested together. Lookups count records from 1; 0 is the
 * result of a failed search and reads as an empty text. search_code can change the string it is
 * given, so several tests check the string as well as the index.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "util/Error.h"
#include "tables/CodeTable.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::TempDir;

// One raw 67-byte record: code pieces at bytes 2 and 12, description at 24.
std::string record(const std::string& head3, const std::string& tail4, const std::string& description) {
  // Bytes outside the three fields stay blank. Each replace must put in as many bytes as it takes
  // out, so callers pass exactly 3 and 4 code bytes; the description is brought to 43 with NULs.
  std::string r(kCodeTableRecordSize, ' ');
  r.replace(2, 3, head3);
  r.replace(12, 4, tail4);
  std::string desc = description;
  desc.resize(43, '\0');
  r.replace(24, 43, desc);
  return r;
}

std::string table_file(const TempDir& dir, const std::vector<CodeTableEntry>& entries) {
  return dir.write("$CDF.MAP", cdf_map_bytes(entries));
}

TEST(CodeTable, CountsRecordsByFileLengthRounded) {
  TempDir dir;
  // A trailing fragment counts as a record once it passes half of 67 bytes: 33.5 lies between 30,
  // which gives 0, and 34, which gives 1. Likewise 700 leaves 30 bytes over and 704 leaves 34.
  const std::pair<std::size_t, int> cases[] = {{0, 0}, {30, 0}, {34, 1}, {670, 10}, {700, 10}, {704, 11}};
  for (const auto& [length, count] : cases) {
    CodeTable map;
    map.create(dir.write("t" + std::to_string(length), std::string(length, 'x')));
    EXPECT_EQ(map.count(), count) << length << " bytes";
  }
}

TEST(CodeTable, ALargeFileOffersItsFirst32767Records) {
  TempDir dir;
  CodeTable map;
  // The file holds 32770 whole records, but the count stops at 32767, the top of a signed 16-bit
  // index.
  map.create(dir.write("big", std::string(67 * 32770, ' ')));
  EXPECT_EQ(map.count(), 32767);
}

TEST(CodeTable, CodeJoinsItsTwoPiecesAndStopsAtNul) {
  TempDir dir;
  CodeTable map;
  // std::string needs the lengths given here, as a plain literal would end at its first NUL. "AB"
  // plus NUL hides the second piece "5678", while "12" plus NULs only shortens the code to
  // "XYZ12".
  map.create(dir.write("$CDF.MAP", record("ABC", "1234", "Roads  ") + record(std::string("AB\0", 3), "5678", "Wells") +
                                       record("XYZ", std::string("12\0\0", 4), std::string("Cut\0here", 8))));
  ASSERT_EQ(map.count(), 3);
  EXPECT_EQ(map.code(1), "ABC1234");
  EXPECT_EQ(map.code(2), "AB");
  EXPECT_EQ(map.code(3), "XYZ12");
  EXPECT_EQ(map.description(1), "Roads  ");  // trailing spaces stay
  EXPECT_EQ(map.description(3), "Cut");
}

TEST(CodeTable, PartialLastRecordReadsAsNulPadded) {
  TempDir dir;
  CodeTable map;
  std::string bytes = record("ABC", "1234", "First") + record("DEF", "5678", "Second");
  // The file keeps 40 of the second record's 67 bytes, enough to round the count up to 2. Its code
  // pieces and the six letters of "Second" lie before the cut.
  bytes.resize(67 + 40);  // the second record's description is cut after 16 of its bytes
  map.create(dir.write("$CDF.MAP", bytes));
  ASSERT_EQ(map.count(), 2);
  EXPECT_EQ(map.code(2), "DEF5678");
  EXPECT_EQ(map.description(2), "Second");
}

TEST(CodeTable, OutsideItsRecordsAndWithoutFileEverythingIsEmpty) {
  TempDir dir;
  CodeTable before;
  EXPECT_EQ(before.count(), 0);
  EXPECT_EQ(before.code(1), "");
  EXPECT_EQ(before.description(1), "");
  std::string text = "ABC";
  EXPECT_EQ(before.search_code(text), 0);
  EXPECT_EQ(before.search_desc("Roads"), 0);

  CodeTable missing;
  missing.create(dir.file("nothing.map"));
  // A missing file leaves the table created but not open, and this does not throw.
  EXPECT_TRUE(missing.created());
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.count(), 0);

  CodeTable map;
  map.create(table_file(dir, {{"ABC1234", "Roads"}}));
  EXPECT_EQ(map.description(0), "");  // a failed search hands 0 on
  EXPECT_EQ(map.code(0), "");
  EXPECT_EQ(map.description(2), "");
  EXPECT_EQ(map.description(-1), "");
}

TEST(CodeTable, CreateRunsOnce) {
  TempDir dir;
  CodeTable map;
  map.create(dir.file("missing"));
  // create has already run with a missing file, so this second call changes nothing; otherwise the
  // count would be 1.
  map.create(table_file(dir, {{"ABC1234", "Roads"}}));
  EXPECT_EQ(map.count(), 0);
}

class CodeTableSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests below rely on these positions, 1 to 5, and on three codes sharing the beginning "AB".
    map.create(table_file(dir, {{"XYZ0001", "Contour 300 Ft."},
                                {"ABC1234", "Road Centreline"},
                                {"ABC9999", "Road Edge"},
                                {"AB00000", "Abandoned Well"},
                                {"0900000", "Default"}}));
  }
  // Declared before the table, so the table is destroyed first and the folder that holds its file
  // is removed afterwards.
  TempDir dir;
  CodeTable map;
};

TEST_F(CodeTableSearch, ShortCodeFindsByItsBeginningAndGetsAStar) {
  std::string text = "ABC";
  EXPECT_EQ(map.search_code(text), 2);
  EXPECT_EQ(text, "ABC*");
  // The text now reads "ABC*" and must lead to the same record as the bare "ABC" did.
  EXPECT_EQ(map.search_code(text), 2);  // remembered
  std::string again = "ABC";
  EXPECT_EQ(map.search_code(again), 2);
  EXPECT_EQ(again, "ABC*");
}

TEST_F(CodeTableSearch, BlankPaddedCodeIsTrimmedBeforeTheStar) {
  std::string text = " AB ";
  // Records 2, 3 and 4 all begin with "AB", and the lowest index is returned.
  EXPECT_EQ(map.search_code(text), 2);
  EXPECT_EQ(text, "AB*");
}

TEST_F(CodeTableSearch, FullCodesMustMatchWholly) {
  // Six characters still count as a beginning, seven or more must fit the whole code. "[!A]*"
  // skips the codes starting with A and so gives 1, "AB?0000" fits only AB00000, and "abc1234"
  // fails because case matters.
  const std::pair<std::string, int> cases[] = {
      {"ABCDEFGH", 0}, {"ABC9999", 3}, {"ABC999", 3}, {"AB?0000", 4}, {"[!A]*", 1}, {"###0000", 5}, {"abc1234", 0}};
  for (const auto& [code, index] : cases) {
    std::string text = code;
    EXPECT_EQ(map.search_code(text), index) << code;
    // A shorter code can gain a star, so its text is left unchecked here.
    if (code.size() >= 7) {
      EXPECT_EQ(text, code);
    }
  }
}

TEST_F(CodeTableSearch, FailedSearchKeepsTheRememberedPair) {
  std::string text = "ABC9999";
  ASSERT_EQ(map.search_code(text), 3);
  std::string other = "QQQ";
  // A search without a result comes between two equal ones, and the second must still give 3.
  EXPECT_EQ(map.search_code(other), 0);
  std::string same = "ABC9999";
  EXPECT_EQ(map.search_code(same), 3);
}

TEST_F(CodeTableSearch, DescriptionsAreComparedExactly) {
  EXPECT_EQ(map.search_desc("Road Edge"), 3);
  EXPECT_EQ(map.search_desc("Road Edge"), 3);
  EXPECT_EQ(map.search_desc("road edge"), 0);
  EXPECT_EQ(map.search_desc("Road"), 0);
  EXPECT_EQ(map.search_desc("Default"), 5);
}

TEST(CodeTable, EmptyDescriptionBeforeAnySearchFindsNothing) {
  TempDir dir;
  CodeTable map;
  map.create(table_file(dir, {{"ABC1234", ""}}));
  // The only record has an empty description, yet searching for an empty text before any other
  // search reports 0, not 1.
  EXPECT_EQ(map.search_desc(""), 0);
}

TEST(CodeTableBuilder, ReadsTheListAndNamesTheBadLine) {
  // Only the first three commas separate fields, so "Roads, main" keeps its own comma. The comment
  // and the blank line yield no entries.
  const auto entries = parse_code_table_list("# code, line, text, description\r\n\r\nABC1234, 3, -1, Roads, main\n", "list.txt");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].code, "ABC1234");
  EXPECT_EQ(entries[0].line_colour, 3);
  EXPECT_EQ(entries[0].text_colour, -1);
  EXPECT_EQ(entries[0].description, "Roads, main");

  for (const char* bad : {"ABC1234, 3, Roads\n", "ABC1234, x, 1, Roads\n"}) {
    try {
      parse_code_table_list(std::string("# header\n") + bad, "list.txt");
      ADD_FAILURE() << bad;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::TypeMismatch);
      EXPECT_EQ(e.where().file, "list.txt");
      EXPECT_EQ(e.where().line, 2);
    }
  }
  EXPECT_THROW(cdf_map_bytes({{"ABCDEFGH", "x"}}), QuillonError);
  // Descriptions have a limit too: 41 characters are refused with an error instead of being
  // shortened.
  EXPECT_THROW(lngsl_bytes({{"A", std::string(41, 'x')}}), QuillonError);
}

TEST(CodeTableBuilder, ShippedExampleTablesAreBuiltFromTheirList) {
  const std::string folder = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
  const auto entries = parse_code_table_list(test::read_file_bytes(folder + "code_tables.txt"), "code_tables.txt");
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(test::read_file_bytes(folder + "$CDF.MAP"), cdf_map_bytes(entries));
  EXPECT_EQ(test::read_file_bytes(folder + "$LNGSL.DAT"), lngsl_bytes(entries));
  CodeTable map;
  map.create(folder + "$CDF.MAP");
  EXPECT_EQ(map.count(), static_cast<int>(entries.size()));
  std::string code = "09";
  // "09" is searched as a beginning and leads to the last kind of code in the list. A failed
  // search would give 0 and so an empty description, which fails the comparison.
  EXPECT_EQ(map.description(map.search_code(code)), "Default");
}

}  // namespace
}  // namespace quillon
