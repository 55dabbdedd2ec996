/*
 * Feeds small CDF files to CdfReader and checks the entities that come back. The fixture writes a
 * four-row code table and the input into a temporary folder; read_all and read_bytes then call
 * next_entity until at_end and copy out the entities that hold points. The cases pin down how
 * lines group into features: a B line sets code and closed flag, a pen-up group starts a figure,
 * pen-down groups extend it, and a D line is a text. Further cases cover malformed lines, progress
 * and a caller that does not clear its record.
 */
#include <gtest/gtest.h>

#include "formats/cdf/CdfReader.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"
#include "util/Error.h"

namespace quillon {
namespace {

using test::cr_lf;
using test::ScriptedServices;
using test::TempDir;

// A coordinate line in the file's columns: pen code, then Y and X right-aligned in 15 each.
std::string c(char pen, const std::string& y, const std::string& x) {
  // A value may have at most 15 characters: with a longer one the unsigned 15 - size() wraps round
  // and the string constructor throws. c('U', "1", "2") gives 2 + 15 + 15 = 32 characters, with Y
  // ending in column 17 and X in column 32.
  return std::string("C") + pen + std::string(15 - y.size(), ' ') + y + std::string(15 - x.size(), ' ') + x;
}
std::string cu(const std::string& y, const std::string& x) { return c('U', y, x); }
std::string cd(const std::string& y, const std::string& x) { return c('D', y, x); }

class CdfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A row holds code, layer name, line colour and text colour, so under 0100000 a figure gets 11
    // and a text 12. Faults has to stay first, because one test expects the first row's colour for
    // an unknown code.
    write_code_tables({{"0100000", "Faults", 11, 12}, {"0900000", "Default", 21, 22}, {"0000000", "Zero", 31, 32},
                     {"ABC1234", "Letters", 41, 42}},
                    dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
    // The fixture's readers are built without table paths, so the two tables must be found through
    // this folder.
    services.program_folder_path = dir.path().string();
  }
  // Every entity the run would see: next_entity until Eof, on one reused record.
  std::vector<Entity> read_all(const std::vector<std::string>& lines) {
    return read_bytes(cr_lf(lines));
  }
  // Takes raw bytes, so a test can mix line ends or pass an empty file. The input is written anew
  // on each call, which lets one test read several files in turn.
  std::vector<Entity> read_bytes(const std::string& bytes) {
    CdfReader reader(services);
    reader.set_filename(dir.write("in.cdf", bytes));
    std::vector<Entity> out;
    Entity e;
    // The limit stops a reader that never reaches its end from hanging the run; the at_end check
    // after the loop then reports it.
    for (int guard = 0; guard < 1000; ++guard) {
      reader.next_entity(e);
      // This must come before the at_end test, as the call that reaches the end can also deliver
      // the last figure. A record without points has last_vertex -1 and is left out.
      if (e.last_vertex() >= 0) out.push_back(e);
      if (reader.at_end()) break;
      e.clear();
    }
    EXPECT_TRUE(reader.at_end());
    return out;
  }
  // Pairs are (x, y), the reverse of the Y, X order in the file. Thus cu("5", "6") is expected as
  // {6, 5}.
  static std::vector<std::pair<double, double>> points(const Entity& e) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i <= e.last_vertex(); ++i) p.emplace_back(e.x(i), e.y(i));
    return p;
  }

  TempDir dir;
  ScriptedServices services;
};

// Column 9 of the header is the closed flag. A 1 gives closed 255 and repeats the first point at
// the end, so two coordinate lines yield three points; 0 and 7 both leave the figure open.
TEST_F(CdfReaderTest, ClosedFigureEndsWhereItBegan) {
  const struct {
    const char* header;
    std::uint8_t closed;
    std::vector<std::pair<double, double>> points;
  } cases[] = {
      {"B09000001", 255, {{12.5, 20}, {15, 22.25}, {12.5, 20}}},
      {"B09000000", 0, {{12.5, 20}, {15, 22.25}}},
      {"B09000007", 0, {{12.5, 20}, {15, 22.25}}},
  };
  for (const auto& c : cases) {
    const auto got = read_all({c.header, "CU             20           12.5", "CD          22.25             15"});
    ASSERT_EQ(got.size(), 1u) << c.header;
    EXPECT_EQ(got[0].kind, kind::Polyline);
    EXPECT_EQ(got[0].code, "0900000");
    EXPECT_EQ(got[0].closed, c.closed);
    EXPECT_EQ(points(got[0]), c.points);
    EXPECT_EQ(got[0].layer, "Default");
    EXPECT_EQ(got[0].rgb, 21);
  }
}

// A single point is already its own start and end, so flag 1 repeats nothing and last_vertex stays
// 0.
TEST_F(CdfReaderTest, ClosedHeaderWithOnePointGetsNoExtraPoint) {
  const auto got = read_all({"B01000001", cu("5", "6")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].last_vertex(), 0);
}

// After the C, groups of 31 characters follow without a separator: a pen code and two fields of
// 15. Three groups make a line of 94 characters.
TEST_F(CdfReaderTest, SeveralGroupsOnOneCoordinateLine) {
  const std::string u = "U             20           12.5", d1 = "D             21           13.5",
                    d2 = "D             22           14.5";
  auto got = read_all({"B01000000", "C" + u + d1 + d2});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(points(got[0]), (std::vector<std::pair<double, double>>{{12.5, 20}, {13.5, 21}, {14.5, 22}}));

  // A partial group at the end is dropped; a later pen-up group starts the next figure.
  got = read_all({"B01000000", "C" + u + d1 + "D   1", cu("1", "2")});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].last_vertex(), 1);
  // The second U group ends the first figure in mid-line, so the rest of the line has to survive
  // until the next call. That figure then runs on into the following line, where cd("30", "40")
  // adds (40, 30).
  got = read_all({"B01000000", "C" + u + d1 + u + d2, cd("30", "40")});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(points(got[0]), (std::vector<std::pair<double, double>>{{12.5, 20}, {13.5, 21}}));
  EXPECT_EQ(points(got[1]), (std::vector<std::pair<double, double>>{{12.5, 20}, {14.5, 22}, {40, 30}}));
  EXPECT_EQ(got[1].code, "0100000");
}

TEST_F(CdfReaderTest, FeaturesFollowOneAnother) {
  // The empty line, the junk line and the line with a lower-case b are skipped without ending the
  // figure, so the third feature runs from (10, 9) to (14, 13). The b line is one character short
  // of a header and would be an error if it were taken for one.
  const auto got = read_all({"B01000001", cu("1", "2"), cd("3", "4"), cu("5", "6"), cd("7", "8"), "B09000000", cu("9", "10"), "", "x junk",
                             cd("11", "12"), "b0100000", cd("13", "14"), cu("15", "16")});
  ASSERT_EQ(got.size(), 4u);
  // The second pen-up line under one header keeps the code but not the closed flag.
  EXPECT_EQ(got[0].closed, 255);
  // Two points were read, and the repeated start makes the third.
  EXPECT_EQ(got[0].last_vertex(), 2);
  EXPECT_EQ(got[1].code, "0100000");
  EXPECT_EQ(got[1].closed, 0);
  EXPECT_EQ(points(got[1]), (std::vector<std::pair<double, double>>{{6, 5}, {8, 7}}));
  EXPECT_EQ(got[2].code, "0900000");
  EXPECT_EQ(got[2].layer, "Default");
  EXPECT_EQ(points(got[2]), (std::vector<std::pair<double, double>>{{10, 9}, {12, 11}, {14, 13}}));
  // The last line is a figure of its own, not lost at the end of the file.
  EXPECT_EQ(points(got[3]), (std::vector<std::pair<double, double>>{{16, 15}}));
}

// A header without coordinates yields no entity, and the next header replaces its code. Columns 2
// to 8 of the second header give 0ABC123, and its last 0 is the flag.
TEST_F(CdfReaderTest, HeaderAfterHeaderStartsANewFeature) {
  const auto got = read_all({"B01000000", "B0ABC1230", cu("1", "2"), cd("3", "4")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].code, "0ABC123");
}

TEST_F(CdfReaderTest, TextLines) {
  // Size, angle and justification must arrive padded to 5, 3 and 2 characters, or the fields after
  // them shift. Y and X are left-aligned here, unlike on coordinate lines, and the "6  " is the
  // length of the text.
  auto text_line = [](const std::string& size, const std::string& angle, const std::string& just) {
    std::string line = "D600            500            M" + size + angle + "H" + just + "6  Well 7";
    return line + std::string(80 - line.size(), ' ');
  };
  // The high hex digit of the justification is vertical (B 1, C 2, T 3) and the low one horizontal
  // (L 0, C 1, R 2), so "RT" is 0x32. Sizes ending in .5 go to the even neighbour: 12.5 gives 12
  // and 13.5 gives 14. Blank size or angle counts as 0.
  const struct {
    std::string size, angle, just;
    std::int32_t text_size;
    double text_angle;
    std::uint8_t text_just;
  } cases[] = {
      {"12   ", "45 ", "CC", 12, 45, 0x21}, {"12.5 ", "   ", "LB", 12, 0, 0x10},
      {"13.5 ", "22.", "RT", 14, 22, 0x32}, {"     ", "-5 ", "CB", 0, -5, 0x11},
  };
  for (const auto& c : cases) {
    const auto got = read_all({"B01000000", text_line(c.size, c.angle, c.just)});
    ASSERT_EQ(got.size(), 1u);
    const Entity& t = got[0];
    EXPECT_EQ(t.kind, kind::Text);
    EXPECT_EQ(points(t), (std::vector<std::pair<double, double>>{{500, 600}}));
    EXPECT_EQ(t.text, "Well 7");
    EXPECT_EQ(t.text_size, c.text_size) << c.size;
    EXPECT_EQ(t.text_angle, c.text_angle) << c.angle;
    EXPECT_EQ(t.justification, c.text_just) << c.just;
    EXPECT_EQ(t.layer, "Faults");
    EXPECT_EQ(t.rgb, 12);  // the text colour
  }
}

// The D line must not be taken for a pen-down point of the open figure, so the polyline keeps its
// two points and the text arrives on its own.
TEST_F(CdfReaderTest, TextUnderAFigureIsAFeatureOfItsOwn) {
  const auto got = read_all({"B01000000", cu("1", "2"), cd("3", "4"), "D600            500            M12   45 HCC6  Well 7"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, kind::Polyline);
  EXPECT_EQ(got[0].last_vertex(), 1);
  EXPECT_EQ(got[1].kind, kind::Text);
  EXPECT_EQ(got[1].text, "Well 7");
}

// 0000000 and ABC1234 do have rows in the table, yet the layer is Unassociated: a zero or
// non-numeric code is not looked up by its row. The bare "B" stands for a blank code and is
// widened to nine columns to carry its flag.
TEST_F(CdfReaderTest, CodesWithoutNumericValueAreUnassociated) {
  for (const char* header : {"B00000000", "BABC12340", "B"}) {
    const auto got = read_all({header == std::string("B") ? "B       0" : header, cu("1", "2")});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].layer, "Unassociated") << header;
    EXPECT_EQ(got[0].rgb, 0);
    EXPECT_EQ(got[0].colour_index, 0);
  }
}

// Unlike a code without numeric value, 7777777 is a number with no row, so the layer is empty and
// not Unassociated.
TEST_F(CdfReaderTest, CodeMissingFromTheTableGivesAnEmptyLayer) {
  const auto got = read_all({"B77777770", cu("1", "2")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].layer, "");
  EXPECT_EQ(got[0].rgb, 11);  // no style has an empty description: the first record's colour
}

TEST_F(CdfReaderTest, EmptyFileAndNoFile) {
  EXPECT_TRUE(read_bytes("").empty());
  CdfReader reader(services);
  Entity e;
  // The marker shows that next_entity leaves the record untouched when no file has been set.
  e.code = "keep";
  reader.next_entity(e);
  EXPECT_EQ(e.code, "keep");
  EXPECT_TRUE(reader.at_end());
}

// The three lines end in LF, in CR and in nothing, and still give one figure of two points.
TEST_F(CdfReaderTest, AnyLineEndsAreRead) {
  const auto got = read_bytes("B01000000\n" + cu("1", "2") + "\r" + cd("3", "4"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].last_vertex(), 1);
}

// Line numbers start at 1 and count the header. The first header lacks column 9 and the second has
// a letter there. A first group cut short, as in "CU", is an error, whereas a partial group after
// a complete one is dropped.
TEST_F(CdfReaderTest, BadLinesAreErrorsNamingFileAndLine) {
  const struct {
    std::vector<std::string> lines;
    std::int64_t line;
    const char* detail;
  } cases[] = {
      {{"B01000000", cu("1", "2"), "B0100000"}, 3, "column 9"},
      {{"B01000000", cu("1", "2"), "B0100000x"}, 3, "column 9"},
      {{"B01000000", "CU             20           abc"}, 2, "\"           abc\""},
      {{"B01000000", "CU"}, 2, "Y field"},
      {{"B01000000", "Dxyz            500            M12   45 HCC6  Well 7"}, 2, "Y field"},
  };
  for (const auto& c : cases) {
    CdfReader reader(services);
    reader.set_filename(dir.write("bad.cdf", cr_lf(c.lines)));
    Entity e;
    try {
      // The bad line may surface only on a later call, since the figure before it can be returned
      // first; the limit of 10 keeps the loop finite.
      for (int i = 0; i < 10 && !reader.at_end(); ++i) {
        reader.next_entity(e);
        e.clear();
      }
      ADD_FAILURE() << c.lines.back();
    } catch (const QuillonError& err) {
      EXPECT_EQ(err.number(), err::TypeMismatch);
      EXPECT_EQ(err.where().file, dir.file("bad.cdf"));
      EXPECT_EQ(err.where().line, c.line) << c.lines.back();
      EXPECT_NE(std::string(err.what()).find(c.detail), std::string::npos) << err.what();
    }
  }
}

// Of the 1337 bytes, 10 whole units of 128 are counted, which is 1280 bytes or about 95.7 percent.
// Progress therefore stays below 100 here although at_end is true.
TEST_F(CdfReaderTest, ProgressCountsWhole128ByteUnits) {
  CdfReader reader(services);
  std::vector<std::string> lines{"B01000000"};
  while (lines.size() < 40) lines.push_back(cd("1", "2"));  // 11 + 39 * 34 = 1337 bytes
  reader.set_filename(dir.write("p.cdf", cr_lf(lines)));
  EXPECT_EQ(reader.progress(), 0);
  Entity e;
  reader.next_entity(e);
  EXPECT_TRUE(reader.at_end());
  EXPECT_DOUBLE_EQ(reader.progress(), 1280.0 * 100 / 1337);
}

// The record is deliberately not cleared, so points pile up: three calls leave three vertices. The
// first call takes the header together with its pen-up line, hence three calls for four lines.
TEST_F(CdfReaderTest, EveryCallUsesALineEvenOnAnUnclearedEntity) {
  CdfReader reader(services);
  reader.set_filename(dir.write("u.cdf", cr_lf({"B01000000", cu("1", "2"), cu("3", "4"), cu("5", "6")})));
  Entity e;
  int calls = 0;
  while (!reader.at_end() && calls < 10) {
    reader.next_entity(e);
    ++calls;
  }
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(e.last_vertex(), 2);
}

TEST(CdfReader, SampleFileWithTheExampleTables) {
  ScriptedServices services;
  const std::string tables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
  // With both table paths given, the program folder need not be set, and the run must raise no
  // prompt.
  CdfReader reader(services, tables + "$CDF.MAP", tables + "$LNGSL.DAT");
  reader.set_filename(test::existing_file(std::string(QUILLON_FIXTURES_DIR) + "/cdf/sample.cdf"));
  std::vector<std::string> seen;
  Entity e;
  do {
    reader.next_entity(e);
    if (e.last_vertex() >= 0)
      seen.push_back(std::to_string(e.kind) + " " + e.layer + " " + std::to_string(e.last_vertex() + 1) + " " +
                     std::to_string(e.rgb));
    e.clear();
  } while (!reader.at_end());
  EXPECT_EQ(seen, (std::vector<std::string>{"2 Faults 3 1", "2 Wells 4 7", "3 Well Labels 1 7", "2 Contour 300 Ft. 2 4",
                                            "2 Contour 300 Ft. 2 4", "2 Pipelines 2 3", "2 Pipelines 2 3",
                                            "2 Rivers 2 2"}));
  EXPECT_TRUE(services.prompts.empty());
}

// The error comes from set_filename itself, before any next_entity call.
TEST_F(CdfReaderTest, MissingFileIsAnError) {
  CdfReader reader(services);
  EXPECT_THROW(reader.set_filename(dir.file("none.cdf")), QuillonError);
}

}  // namespace
}  // namespace quillon
