/*
 * Checks the exact bytes CDFOutFilter produces for each kind of entity. The fixture opens area.cdf
 * before each test; a test passes entities to WriteEntity, and finish_lines closes the output and
 * splits it at CR LF. Point entities take another path: the services are asked what to do with
 * them, and they go to a separate .pts file or nowhere. The last tests cover a writer without a
 * file name and a path that cannot be created.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/cdf/CDFOutFilter.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {
namespace {

using test::CrLf;
using test::ReadFileBytes;
using test::ScriptedServices;
using test::TempDir;

// Services that count the point-entities questions and answer with a set choice.
class PointServices : public ScriptedServices {
 public:
  PointEntities answer = PointEntities::WriteToPts;
  int asked = 0;
  PointEntities AskPointEntities() override {
    ++asked;
    return answer;
  }
};

// Each line must end in CR LF, the last one too; a tail without it is reported as a failure and
// left out. Empty input gives no lines.
std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class CDFWriterTest : public ::testing::Test {
 protected:
  CDFWriterTest() : writer(services) {}
  void SetUp() override {
    path = dir.file("area.cdf");
    writer.set_filename(path);
  }
  std::vector<std::string> finish_lines() {
    // The file is read only after finish, when the writer has put out all it holds.
    writer.finish();
    return split_lines(ReadFileBytes(path));
  }

  // The order matters: members are built from top to bottom, so services exists before writer is
  // given it, and they are destroyed in reverse, so the writer is gone before its folder.
  TempDir dir;
  PointServices services;
  CDFOutFilter writer;
  std::string path;
};

TEST_F(CDFWriterTest, PolylineHeaderAndCoordinateColumns) {
  tEntity e;
  e.bType = kind::Polyline;
  e.CDFCode = "ABC1234";
  e.Closed = 255;
  e.AddPoint(12.5, 20, 0);
  e.AddPoint(15, 22.25, 0);
  writer.WriteEntity(e);
  EXPECT_EQ(e.PointCount(), -1);  // cleared
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{
                                "BABC12341",
                                "CU             20           12.5",
                                "CD          22.25             15",
                            }));
}

TEST_F(CDFWriterTest, HeaderCodeRules) {
  struct Case {
    // Only a seven-character code gets a flag added: 1 for Closed 1 or 255, 0 for 0 or 2. Other
    // lengths are written unchanged, as with AB. An empty code becomes the eight-character
    // 09000000, so its last 0 stays even when Closed is 255.
    std::string code;
    std::uint8_t closed;
    const char* header;
  } cases[] = {{"", 0, "B09000000"}, {"", 255, "B09000000"}, {"0900000", 0, "B09000000"},
               {"0900000", 1, "B09000001"}, {"0900000", 2, "B09000000"}, {"ABCDEFGH", 255, "BABCDEFGH"},
               {"AB", 255, "BAB"}};
  for (const auto& c : cases) {
    tEntity e;
    e.bType = kind::Lines;
    e.CDFCode = c.code;
    e.Closed = c.closed;
    e.AddPoint(1, 2, 0);
    writer.WriteEntity(e);
  }
  const auto lines = finish_lines();
  // Seven entities with a header and one pen-up line each make 14 lines, so header i is at index 2
  // * i.
  ASSERT_EQ(lines.size(), 14u);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[2 * i], cases[i].header) << i;
}

TEST_F(CDFWriterTest, EntityWithoutCodeKeepsTheDefault) {
  tEntity e;
  e.bType = kind::Polyline;
  writer.WriteEntity(e);
  // The default code is written into the entity itself and outlives the clearing of its points.
  EXPECT_EQ(e.CDFCode, "09000000");
  // An entity without points still gets its pen-up line.
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{"B09000000", "CU              0              0"}));
}

// The fields are 1, 15, 15, 1, 5, 3, 1, 2, 3 and 34 characters wide, 80 in all, and left-aligned,
// unlike the coordinate lines. Y again stands before X. Empty units become M, both in the line and
// in the entity.
TEST_F(CDFWriterTest, TextLineColumns) {
  tEntity e;
  e.bType = kind::Text;
  e.CDFCode = "0100000";
  e.Text = "Well 7";
  e.TextSize = 12;
  e.TextAng = 45;
  e.TextJust = 0x21;
  e.AddPoint(500, 600, 0);
  writer.WriteEntity(e);
  EXPECT_EQ(e.TextUnits, "M");
  const auto lines = finish_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "B01000000");
  const std::string& t = lines[1];
  ASSERT_EQ(t.size(), 80u);
  EXPECT_EQ(t.substr(0, 1), "D");
  EXPECT_EQ(t.substr(1, 15), "600            ");
  EXPECT_EQ(t.substr(16, 15), "500            ");
  EXPECT_EQ(t.substr(31, 1), "M");
  EXPECT_EQ(t.substr(32, 5), "12   ");
  EXPECT_EQ(t.substr(37, 3), "45 ");
  EXPECT_EQ(t.substr(40, 1), "H");
  EXPECT_EQ(t.substr(41, 2), "CC");
  EXPECT_EQ(t.substr(43, 3), "6  ");
  EXPECT_EQ(t.substr(46), "Well 7" + std::string(28, ' '));
}

// Values too long for a field lose their end and are not rounded: 22.5 becomes "22." and 1234567
// becomes 12345. The length field still says 50 although only 34 characters of the text fit.
TEST_F(CDFWriterTest, TextFieldsAreCutToTheirWidths) {
  tEntity e;
  e.bType = kind::Text;
  e.Text = std::string(50, 'x');
  e.TextUnits = "Feet";
  e.TextAng = 22.5;
  e.TextSize = 1234567;
  e.AddPoint(-1234567.891234567, 0.000012345, 0);
  writer.WriteEntity(e);
  const auto t = finish_lines().at(1);
  ASSERT_EQ(t.size(), 80u);
  EXPECT_EQ(t.substr(1, 15), "1.2345E-05     ");
  EXPECT_EQ(t.substr(16, 15), "-1234567.891234");
  EXPECT_EQ(t.substr(31, 1), "F");
  EXPECT_EQ(t.substr(32, 5), "12345");
  EXPECT_EQ(t.substr(37, 3), "22.");
  EXPECT_EQ(t.substr(43, 3), "50 ");
  EXPECT_EQ(t.substr(46), std::string(34, 'x'));
}

TEST_F(CDFWriterTest, BlankTextWritesItsHeaderAlone) {
  tEntity e;
  e.bType = kind::Text;
  e.Text = "   ";
  e.AddPoint(1, 1, 0);
  writer.WriteEntity(e);
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{"B09000000"}));
}

// Points every 10 degrees from 0 to 360 make 37, and the last is written twice, which gives 38 and
// the header. The first is at angle 0, so X is 100 + 10.
TEST_F(CDFWriterTest, CircleBecomesThirtyEightPoints) {
  tEntity e;
  e.bType = kind::Circle;
  e.CDFCode = "0200000";
  e.Rad = 10;
  e.AddPoint(100, 200, 0);
  writer.WriteEntity(e);
  const auto lines = finish_lines();
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines[0], "B02000000");
  EXPECT_EQ(lines[1], "CU            200            110");
  EXPECT_EQ(lines[37], lines[38]);
  EXPECT_EQ(lines[38].substr(0, 2), "CD");
  // Counter-clockwise: 90 degrees is the tenth point, at the top.
  EXPECT_EQ(lines[10], "CD            210            100");
}

TEST_F(CDFWriterTest, ArcAcrossZeroRunsOnPast360) {
  tEntity e;
  e.bType = kind::Arc;
  e.Rad = 1000;
  e.AngStart = 350;
  e.AngEnd = 10;
  e.AddPoint(5000, 5000, 0);
  writer.WriteEntity(e);
  const auto lines = finish_lines();
  ASSERT_EQ(lines.size(), 5u);
  // The end angle 10 lies below the start 350, so it counts as 370. Steps of 10 give 350, 360 and
  // 370, and the last point is repeated as for a circle.
  const double degrees[] = {350, 360, 370, 370};
  for (std::size_t i = 0; i < 4; ++i) {
    const double a = degrees[i] * 3.14159265358979 / 180;
    const std::string& line = lines[i + 1];
    ASSERT_EQ(line.size(), 32u);
    EXPECT_EQ(line.substr(0, 2), i == 0 ? "CU" : "CD");
    // Y comes first, hence the sine. The tolerance is there because the 15-wide text holds fewer
    // digits than the double.
    EXPECT_NEAR(ParseStrict(line.substr(2, 15)), 5000 + 1000 * std::sin(a), 1e-9) << line;
    EXPECT_NEAR(ParseStrict(line.substr(17, 15)), 5000 + 1000 * std::cos(a), 1e-9) << line;
  }
  EXPECT_EQ(lines[3], lines[4]);
}

TEST_F(CDFWriterTest, PointsGoToThePtsFileAfterOneQuestion) {
  for (int i = 1; i <= 2; ++i) {
    tEntity p;
    p.bType = kind::Points;
    p.Text = i == 1 ? "WELL-0001-LONGNAME" : "";
    p.AddPoint(123456.789012 * i, 7654321.5, 0);
    writer.WriteEntity(p);
  }
  // One entity with two points gives two lines, so the numbering runs over points and not
  // entities: these become 3 and 4.
  tEntity two;
  two.bType = kind::Points;
  two.AddPoint(1, 2, 0);
  two.AddPoint(3, 4, 0);
  writer.WriteEntity(two);
  EXPECT_EQ(services.asked, 1);
  EXPECT_TRUE(finish_lines().empty());  // no point reaches the CDF file
  EXPECT_EQ(writer.PointFileName(), dir.file("area.pts"));
  const auto pts = split_lines(ReadFileBytes(dir.file("area.pts")));
  ASSERT_EQ(pts.size(), 4u);
  // Coordinates keep three decimals without trailing zeros, and the text is cut to ten characters.
  EXPECT_EQ(pts[0], "DXF Point (area.cdf) 1                  123456.789   7654321.5       WELL-0001-");
  EXPECT_EQ(pts[1], "DXF Point (area.cdf) 2                  246913.578   7654321.5");
  EXPECT_EQ(pts[2], "DXF Point (area.cdf) 3                  1            2");
  EXPECT_EQ(pts[3], "DXF Point (area.cdf) 4                  3            4");
}

TEST_F(CDFWriterTest, IgnoredPointsAndUnknownKindsWriteNothing) {
  services.answer = PointEntities::Ignore;
  tEntity p;
  p.bType = kind::Points;
  p.AddPoint(1, 2, 0);
  writer.WriteEntity(p);
  // A kind the writer does not handle is still cleared, so the caller can reuse the record.
  tEntity odd;
  odd.bType = 5;
  odd.AddPoint(1, 2, 0);
  writer.WriteEntity(odd);
  EXPECT_EQ(odd.PointCount(), -1);
  EXPECT_TRUE(finish_lines().empty());
  // The .pts file has no name until a point is really written to it.
  EXPECT_TRUE(writer.PointFileName().empty());
  EXPECT_TRUE(services.messages.empty());
}

TEST(CDFWriter, WritingBeforeAFileNameIsError50001) {
  ScriptedServices services;
  CDFOutFilter writer(services);
  tEntity e;
  e.bType = kind::Polyline;
  e.AddPoint(1, 2, 0);
  try {
    writer.WriteEntity(e);
    FAIL();
  } catch (const QuillonError& err) {
    EXPECT_EQ(err.number(), 50001);
    EXPECT_NE(std::string(err.what()).find("File Name not yet entered"), std::string::npos);
  }
  // The missing name is noticed before the entity is touched: its point is still there and no
  // units were filled in.
  EXPECT_EQ(e.PointCount(), 0);
  EXPECT_EQ(e.TextUnits, "");
}

// The failure comes from set_filename itself, not from the first write.
TEST(CDFWriter, AFileThatCannotBeCreatedNamesItself) {
  TempDir dir;
  ScriptedServices services;
  CDFOutFilter writer(services);
  try {
    writer.set_filename(dir.file("no/such/folder/out.cdf"));
    FAIL();
  } catch (const QuillonError& err) {
    EXPECT_EQ(err.number(), err::FileAccess);
    EXPECT_NE(std::string(err.what()).find("out.cdf"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillon
