/*
 * Feeds small CDF files, written into a temporary folder, to CDFInFilter and compares the entities
 * it returns with expected points, codes, layers and colours. The fixture first writes the code
 * tables that turn a feature code into a layer name and a colour. From there read_all joins lines
 * with CR LF and read_bytes calls GetNextEntity until Eof, keeping the records that hold points.
 * Tests that need the reader itself, for errors, progress or call counts, build their own and run
 * the loop by hand.
 */
#include <gtest/gtest.h>

#include "formats/cdf/CDFInFilter.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"
#include "util/Error.h"

namespace quillon {
namespace {

using test::CrLf;
using test::ScriptedServices;
using test::TempDir;

// A coordinate line in the file's columns: pen code, then Y and X right-aligned in 15 each.
std::string C(char pen, const std::string& y, const std::string& x) {
  // Each value may have at most 15 characters, because 15 - size() is unsigned and would wrap to a
  // huge count for a longer one. C('U', "1", "2") gives 2 + 15 + 15 = 32 characters.
  return std::string("C") + pen + std::string(15 - y.size(), ' ') + y + std::string(15 - x.size(), ' ') + x;
}
std::string CU(const std::string& y, const std::string& x) { return C('U', y, x); }
std::string CD(const std::string& y, const std::string& x) { return C('D', y, x); }

class CDFReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row is code, layer name, figure colour and text colour: under 0100000 a figure gets 11
    // and a text 12. The 0000000 and ABC1234 rows exist so that
    // CodesWithoutNumericValueAreUnassociated can show they are not used.
    WriteCodeTables({{"0100000", "Faults", 11, 12}, {"0900000", "Default", 21, 22}, {"0000000", "Zero", 31, 32},
                     {"ABC1234", "Letters", 41, 42}},
                    dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
    services.program_folder = dir.path().string();
  }
  // Every entity the run would see: GetNextEntity until Eof, on one reused record.
  std::vector<tEntity> read_all(const std::vector<std::string>& lines) {
    return read_bytes(CrLf(lines));
  }
  std::vector<tEntity> read_bytes(const std::string& bytes) {
    CDFInFilter reader(services);
    reader.set_filename(dir.write("in.cdf", bytes));
    std::vector<tEntity> out;
    tEntity e;
    // The limit turns a reader that never reaches Eof into a failed check below instead of a test
    // that hangs.
    for (int guard = 0; guard < 1000; ++guard) {
      reader.GetNextEntity(e);
      // PointCount() is the index of the last point, so -1 means none and 0 means one. The record
      // is stored before Eof is asked, since the call that returns the last figure can also reach
      // the end.
      if (e.PointCount() >= 0) out.push_back(e);
      if (reader.Eof()) break;
      // GetNextEntity adds to the points already in the record, so without this each figure would
      // also carry those before it.
      e.Clear();
    }
    EXPECT_TRUE(reader.Eof());
    return out;
  }
  static std::vector<std::pair<double, double>> points(const tEntity& e) {
    std::vector<std::pair<double, double>> p;
    // The bound is inclusive because PointCount() is the last index; an empty entity gives -1 and
    // so an empty list.
    for (int i = 0; i <= e.PointCount(); ++i) p.emplace_back(e.x(i), e.Y(i));
    return p;
  }

  TempDir dir;
  ScriptedServices services;
};

TEST_F(CDFReaderTest, ClosedFigureEndsWhereItBegan) {
  // The character after the seven-character code decides closing: 1 gives Closed 255 and repeats
  // the first point at the end, while 0 and 7 leave the figure open. Y stands before X in the
  // file, so the columns 20 and 12.5 read back as the point (12.5, 20).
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
    EXPECT_EQ(got[0].bType, kind::Polyline);
    EXPECT_EQ(got[0].CDFCode, "0900000");
    EXPECT_EQ(got[0].Closed, c.closed);
    EXPECT_EQ(points(got[0]), c.points);
    EXPECT_EQ(got[0].Layer, "Default");
    EXPECT_EQ(got[0].RGB, 21);
  }
}

// A lone point is not repeated, even with the closed flag: PointCount() of 0 is exactly one point.
TEST_F(CDFReaderTest, ClosedHeaderWithOnePointGetsNoExtraPoint) {
  const auto got = read_all({"B01000001", CU("5", "6")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].PointCount(), 0);
}

TEST_F(CDFReaderTest, SeveralGroupsOnOneCoordinateLine) {
  // One group is a pen letter and two 15-wide numbers, 31 characters. The C stands once at the
  // start of the line, however many groups follow.
  const std::string u = "U             20           12.5", d1 = "D             21           13.5",
                    d2 = "D             22           14.5";
  auto got = read_all({"B01000000", "C" + u + d1 + d2});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(points(got[0]), (std::vector<std::pair<double, double>>{{12.5, 20}, {13.5, 21}, {14.5, 22}}));

  // A partial group at the end is dropped; a later pen-up group starts the next figure.
  got = read_all({"B01000000", "C" + u + d1 + "D   1", CU("1", "2")});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].PointCount(), 1);
  // The second U ends the first figure in the middle of the line, so the rest of that line must be
  // kept for the next call. The CD line after it still extends the second figure, which ends with
  // (40, 30).
  got = read_all({"B01000000", "C" + u + d1 + u + d2, CD("30", "40")});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(points(got[0]), (std::vector<std::pair<double, double>>{{12.5, 20}, {13.5, 21}}));
  EXPECT_EQ(points(got[1]), (std::vector<std::pair<double, double>>{{12.5, 20}, {14.5, 22}, {40, 30}}));
  EXPECT_EQ(got[1].CDFCode, "0100000");
}

TEST_F(CDFReaderTest, FeaturesFollowOneAnother) {
  // The blank line, the junk line and the lower-case b line are skipped without ending the figure,
  // so the third figure runs from (10, 9) through to (14, 13) and keeps the code 0900000.
  const auto got = read_all({"B01000001", CU("1", "2"), CD("3", "4"), CU("5", "6"), CD("7", "8"), "B09000000", CU("9", "10"), "", "x junk",
                             CD("11", "12"), "b0100000", CD("13", "14"), CU("15", "16")});
  ASSERT_EQ(got.size(), 4u);
  // The second pen-up line under one header keeps the code but not the closed flag.
  EXPECT_EQ(got[0].Closed, 255);
  // Two points read and the first one repeated make three, so the last index is 2.
  EXPECT_EQ(got[0].PointCount(), 2);
  EXPECT_EQ(got[1].CDFCode, "0100000");
  EXPECT_EQ(got[1].Closed, 0);
  EXPECT_EQ(points(got[1]), (std::vector<std::pair<double, double>>{{6, 5}, {8, 7}}));
  EXPECT_EQ(got[2].CDFCode, "0900000");
  EXPECT_EQ(got[2].Layer, "Default");
  EXPECT_EQ(points(got[2]), (std::vector<std::pair<double, double>>{{10, 9}, {12, 11}, {14, 13}}));
  // The last line is a figure of its own, not lost at the end of the file.
  EXPECT_EQ(points(got[3]), (std::vector<std::pair<double, double>>{{16, 15}}));
}

// A header followed by another header leaves no figure behind, and the later code counts. In
// B0ABC1230 the code is 0ABC123 and the last 0 is the closed flag.
TEST_F(CDFReaderTest, HeaderAfterHeaderStartsANewFeature) {
  const auto got = read_all({"B01000000", "B0ABC1230", CU("1", "2"), CD("3", "4")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].CDFCode, "0ABC123");
}

TEST_F(CDFReaderTest, TextLines) {
  auto text_line = [](const std::string& size, const std::string& angle, const std::string& just) {
    std::string line = "D600            500            M" + size + angle + "H" + just + "6  Well 7";
    return line + std::string(80 - line.size(), ' ');
  };
  // Sizes become whole numbers with halves going to the even neighbour: 12.5 gives 12 and 13.5
  // gives 14. A blank size or angle reads as 0. CC gives 0x21 and CB 0x20, while LB and RT both
  // give 0.
  const struct {
    std::string size, angle, just;
    std::int32_t text_size;
    double text_angle;
    std::uint8_t text_just;
  } cases[] = {
      {"12   ", "45 ", "CC", 12, 45, 0x21}, {"12.5 ", "   ", "LB", 12, 0, 0},
      {"13.5 ", "22.", "RT", 14, 22, 0},    {"     ", "-5 ", "CB", 0, -5, 0x20},
  };
  for (const auto& c : cases) {
    const auto got = read_all({"B01000000", text_line(c.size, c.angle, c.just)});
    ASSERT_EQ(got.size(), 1u);
    const tEntity& t = got[0];
    EXPECT_EQ(t.bType, kind::Text);
    EXPECT_EQ(points(t), (std::vector<std::pair<double, double>>{{500, 600}}));
    EXPECT_EQ(t.Text, "Well 7");
    EXPECT_EQ(t.TextSize, c.text_size) << c.size;
    EXPECT_EQ(t.TextAng, c.text_angle) << c.angle;
    EXPECT_EQ(t.TextJust, c.text_just) << c.just;
    EXPECT_EQ(t.Layer, "Faults");
    EXPECT_EQ(t.RGB, 12);  // the text colour
  }
}

// A D line needs no header of its own to end the open figure. The line here is also shorter than
// the full 80 characters and is still read.
TEST_F(CDFReaderTest, TextUnderAFigureIsAFeatureOfItsOwn) {
  const auto got = read_all({"B01000000", CU("1", "2"), CD("3", "4"), "D600            500            M12   45 HCC6  Well 7"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].bType, kind::Polyline);
  EXPECT_EQ(got[0].PointCount(), 1);
  EXPECT_EQ(got[1].bType, kind::Text);
  EXPECT_EQ(got[1].Text, "Well 7");
}

// A code of zero, letters or blanks gives Unassociated and colour 0, even where the table has a
// row for it, as it does for 0000000 and ABC1234.
TEST_F(CDFReaderTest, CodesWithoutNumericValueAreUnassociated) {
  for (const char* header : {"B00000000", "BABC12340", "B"}) {
    // The short name B stands for a blank code: seven spaces, then the flag that column 9 must
    // hold.
    const auto got = read_all({header == std::string("B") ? "B       0" : header, CU("1", "2")});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Layer, "Unassociated") << header;
    EXPECT_EQ(got[0].RGB, 0);
    EXPECT_EQ(got[0].Colour, 0);
  }
}

// A numeric code without a row is a different case from an unassociated one: the layer is empty
// and a colour is still looked up.
TEST_F(CDFReaderTest, CodeMissingFromTheTableGivesAnEmptyLayer) {
  const auto got = read_all({"B77777770", CU("1", "2")});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Layer, "");
  EXPECT_EQ(got[0].RGB, 11);  // no style has an empty description: the first record's colour
}

// With no file set, GetNextEntity leaves the record as it was and Eof is already true, so a read
// loop ends after one call.
TEST_F(CDFReaderTest, EmptyFileAndNoFile) {
  EXPECT_TRUE(read_bytes("").empty());
  CDFInFilter reader(services);
  tEntity e;
  e.CDFCode = "keep";
  reader.GetNextEntity(e);
  EXPECT_EQ(e.CDFCode, "keep");
  EXPECT_TRUE(reader.Eof());
}

// LF, CR and the plain end of the file each close a line here.
TEST_F(CDFReaderTest, AnyLineEndsAreRead) {
  const auto got = read_bytes("B01000000\n" + CU("1", "2") + "\r" + CD("3", "4"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].PointCount(), 1);
}

TEST_F(CDFReaderTest, BadLinesAreErrorsNamingFileAndLine) {
  // Line numbers count from 1. A header needs a digit in column 9, so eight characters are as
  // wrong as an x there. A bad number is quoted with its leading blanks.
  const struct {
    std::vector<std::string> lines;
    std::int64_t line;
    const char* detail;
  } cases[] = {
      {{"B01000000", CU("1", "2"), "B0100000"}, 3, "column 9"},
      {{"B01000000", CU("1", "2"), "B0100000x"}, 3, "column 9"},
      {{"B01000000", "CU             20           abc"}, 2, "\"           abc\""},
      {{"B01000000", "CU"}, 2, "Y field"},
      {{"B01000000", "Dxyz            500            M12   45 HCC6  Well 7"}, 2, "Y field"},
  };
  for (const auto& c : cases) {
    CDFInFilter reader(services);
    // Opening stays outside the try block, so bad content has to be reported by GetNextEntity and
    // not by set_filename.
    reader.set_filename(dir.write("bad.cdf", CrLf(c.lines)));
    tEntity e;
    try {
      for (int i = 0; i < 10 && !reader.Eof(); ++i) {
        reader.GetNextEntity(e);
        e.Clear();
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

// Progress counts only full 128-byte units: 1337 bytes hold 10 of them, 1280 bytes, so it stands
// near 95.7 and not at 100 when Eof is true. One call takes the whole file because no pen-up line
// follows the header.
TEST_F(CDFReaderTest, ProgressCountsWhole128ByteUnits) {
  CDFInFilter reader(services);
  std::vector<std::string> lines{"B01000000"};
  while (lines.size() < 40) lines.push_back(CD("1", "2"));  // 11 + 39 * 34 = 1337 bytes
  reader.set_filename(dir.write("p.cdf", CrLf(lines)));
  EXPECT_EQ(reader.Progress(), 0);
  tEntity e;
  reader.GetNextEntity(e);
  EXPECT_TRUE(reader.Eof());
  EXPECT_DOUBLE_EQ(reader.Progress(), 1280.0 * 100 / 1337);
}

// Each call takes in one pen-up line even if the caller forgets Clear, so the loop ends after
// three calls. The points pile up in the one record: three points, last index 2.
TEST_F(CDFReaderTest, EveryCallUsesALineEvenOnAnUnclearedEntity) {
  CDFInFilter reader(services);
  reader.set_filename(dir.write("u.cdf", CrLf({"B01000000", CU("1", "2"), CU("3", "4"), CU("5", "6")})));
  tEntity e;
  int calls = 0;
  while (!reader.Eof() && calls < 10) {
    reader.GetNextEntity(e);
    ++calls;
  }
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(e.PointCount(), 2);
}

TEST(CDFReader, SampleFileWithTheExampleTables) {
  ScriptedServices services;
  const std::string tables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
  CDFInFilter reader(services, tables + "$CDF.MAP", tables + "$LNGSL.DAT");
  reader.set_filename(std::string(QUILLON_FIXTURES_DIR) + "/cdf/sample.cdf");
  std::vector<std::string> seen;
  tEntity e;
  // The entity is taken before Eof is tested, or the feature that ends the file would be missed.
  do {
    reader.GetNextEntity(e);
    if (e.PointCount() >= 0)
      seen.push_back(std::to_string(e.bType) + " " + e.Layer + " " + std::to_string(e.PointCount() + 1) + " " +
                     std::to_string(e.RGB));
    e.Clear();
  } while (!reader.Eof());
  EXPECT_EQ(seen, (std::vector<std::string>{"2 Faults 3 1", "2 Wells 4 7", "3 Well Labels 1 7", "2 Contour 300 Ft. 2 4",
                                            "2 Contour 300 Ft. 2 4", "2 Pipelines 2 3", "2 Pipelines 2 3",
                                            "2 Rivers 2 2"}));
  // With both table paths given, the reader must not ask for them.
  EXPECT_TRUE(services.prompts.empty());
}

// A missing file is reported at set_filename, before any read.
TEST_F(CDFReaderTest, MissingFileIsAnError) {
  CDFInFilter reader(services);
  EXPECT_THROW(reader.set_filename(dir.file("none.cdf")), QuillonError);
}

}  // namespace
}  // namespace quillon
