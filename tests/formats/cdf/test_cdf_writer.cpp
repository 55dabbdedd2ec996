/*
 * Writes entities through CdfWriter and compares the finished files with the expected lines,
 * column by column where widths matter. The fixture opens area.cdf in a temporary folder before
 * each test, and finish_lines closes the output and splits it into lines. Figures become a header
 * and coordinate lines, texts a header and one 80-character line, and circles and arcs are turned
 * into points. Point entities go to a separate .pts file, depending on the choice the services
 * object returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/cdf/CdfWriter.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {
namespace {

using test::cr_lf;
using test::read_file_bytes;
using test::ScriptedServices;
using test::TempDir;

// Services that count the point-entities questions and answer with a set choice.
class PointServices : public ScriptedServices {
 public:
  // Set this before the first point is written, since the writer asks once and keeps to the
  // answer.
  PointEntities answer = PointEntities::WriteToPts;
  int asked = 0;
  PointEntities ask_point_entities() override {
    ++asked;
    return answer;
  }
};

// Demands CR LF after every line, the last one included; a leftover without it fails the test and
// is not returned. An empty file gives an empty list.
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

class CdfWriterTest : public ::testing::Test {
 protected:
  CdfWriterTest() : writer(services) {}
  void SetUp() override {
    path = dir.file("area.cdf");
    writer.set_filename(path);
  }
  // finish has to come before the read, so that the bytes on disk are complete.
  std::vector<std::string> finish_lines() {
    writer.finish();
    return split_lines(read_file_bytes(path));
  }

  // Members are built in this order, and services must exist before writer, whose constructor
  // receives it.
  TempDir dir;
  PointServices services;
  CdfWriter writer;
  std::string path;
};

// Vertices are added as x, y but written as Y, X: (12.5, 20) puts 20 in the first field. The final
// 1 of the header is the closed flag.
TEST_F(CdfWriterTest, PolylineHeaderAndCoordinateColumns) {
  Entity e;
  e.kind = kind::Polyline;
  e.code = "ABC1234";
  e.closed = 255;
  e.add_vertex(12.5, 20, 0);
  e.add_vertex(15, 22.25, 0);
  writer.write(e);
  EXPECT_EQ(e.last_vertex(), -1);  // cleared
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{
                                "BABC12341",
                                "CU             20           12.5",
                                "CD          22.25             15",
                            }));
}

// The flag already says that the figure returns to its start, so four points give three coordinate
// lines when closed is 255 and four when it is 0.
TEST_F(CdfWriterTest, AClosedFigureLeavesOutTheLastPointThatRepeatsTheFirst) {
  for (const std::uint8_t closed : {255, 0}) {
    Entity e;
    e.kind = kind::Polyline;
    e.code = "0100000";
    e.closed = closed;
    for (const auto& [x, y] : {std::pair{1.0, 2.0}, {3.0, 2.0}, {3.0, 4.0}, {1.0, 2.0}}) e.add_vertex(x, y, 0);
    writer.write(e);
  }
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{
                                "B01000001", "CU              2              1", "CD              2              3",
                                "CD              4              3",
                                // An open figure keeps every point.
                                "B01000000", "CU              2              1", "CD              2              3",
                                "CD              4              3", "CD              2              1"}));
}

// A code of seven characters gets a flag digit: 1 for closed values 1 and 255, 0 for 0 and 2.
// Codes of other lengths are written as they are, without a flag, so "AB" gives "BAB". An empty
// code becomes 09000000, which is eight characters long, and so ignores closed.
TEST_F(CdfWriterTest, HeaderCodeRules) {
  struct Case {
    std::string code;
    std::uint8_t closed;
    const char* header;
  } cases[] = {{"", 0, "B09000000"}, {"", 255, "B09000000"}, {"0900000", 0, "B09000000"},
               {"0900000", 1, "B09000001"}, {"0900000", 2, "B09000000"}, {"ABCDEFGH", 255, "BABCDEFGH"},
               {"AB", 255, "BAB"}};
  for (const auto& c : cases) {
    Entity e;
    e.kind = kind::Lines;
    e.code = c.code;
    e.closed = c.closed;
    e.add_vertex(1, 2, 0);
    writer.write(e);
  }
  const auto lines = finish_lines();
  // Seven cases write a header and one coordinate line each, so header i is at index 2 * i.
  ASSERT_EQ(lines.size(), 14u);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(lines[2 * i], cases[i].header) << i;
}

TEST_F(CdfWriterTest, EntityWithoutCodeKeepsTheDefault) {
  Entity e;
  e.kind = kind::Polyline;
  writer.write(e);
  // The default is stored in the entity itself, and clearing the points after the write does not
  // remove it.
  EXPECT_EQ(e.code, "09000000");
  // An entity without points still gets its pen-up line.
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{"B09000000", "CU              0              0"}));
}

// Offsets count from 0, and the fields add up to 1 + 15 + 15 + 1 + 5 + 3 + 1 + 2 + 3 + 34 = 80.
// Numbers are left-aligned here, whereas coordinate lines align them right. The missing unit is
// filled in as M in the entity too.
TEST_F(CdfWriterTest, TextLineColumns) {
  Entity e;
  e.kind = kind::Text;
  e.code = "0100000";
  e.text = "Well 7";
  e.text_size = 12;
  e.text_angle = 45;
  e.justification = 0x21;
  e.add_vertex(500, 600, 0);
  writer.write(e);
  EXPECT_EQ(e.text_units, "M");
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

// Values are cut, not rounded: the X field stops after 15 characters, and 22.5 degrees becomes
// "22.". The length field still gives the full 50, although 34 characters of the text fit on the
// line.
TEST_F(CdfWriterTest, TextFieldsAreCutToTheirWidths) {
  Entity e;
  e.kind = kind::Text;
  e.text = std::string(50, 'x');
  e.text_units = "Feet";
  e.text_angle = 22.5;
  e.text_size = 1234567;
  e.add_vertex(-1234567.891234567, 0.000012345, 0);
  writer.write(e);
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

TEST_F(CdfWriterTest, BlankTextWritesItsHeaderAlone) {
  Entity e;
  e.kind = kind::Text;
  e.text = "   ";
  e.add_vertex(1, 1, 0);
  writer.write(e);
  EXPECT_EQ(finish_lines(), (std::vector<std::string>{"B09000000"}));
}

// Steps of 10 degrees from 0 to 360 give 37 points, and the last is written twice, making 38 plus
// the header. With centre (100, 200) and radius 10, the first point is x 110, y 200.
TEST_F(CdfWriterTest, CircleBecomesThirtyEightPoints) {
  Entity e;
  e.kind = kind::Circle;
  e.code = "0200000";
  e.radius = 10;
  e.add_vertex(100, 200, 0);
  writer.write(e);
  const auto lines = finish_lines();
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines[0], "B02000000");
  EXPECT_EQ(lines[1], "CU            200            110");
  EXPECT_EQ(lines[37], lines[38]);
  EXPECT_EQ(lines[38].substr(0, 2), "CD");
  // Counter-clockwise: 90 degrees is the tenth point, at the top.
  EXPECT_EQ(lines[10], "CD            210            100");
}

// The end angle 10 lies below the start 350, so it counts as 370. Steps of 10 give 350, 360 and
// 370, and the end point is repeated as on a circle.
TEST_F(CdfWriterTest, ArcAcrossZeroRunsOnPast360) {
  Entity e;
  e.kind = kind::Arc;
  e.radius = 1000;
  e.start_angle = 350;
  e.end_angle = 10;
  e.add_vertex(5000, 5000, 0);
  writer.write(e);
  const auto lines = finish_lines();
  ASSERT_EQ(lines.size(), 5u);
  const double degrees[] = {350, 360, 370, 370};
  for (std::size_t i = 0; i < 4; ++i) {
    const double a = degrees[i] * 3.14159265358979 / 180;
    const std::string& line = lines[i + 1];
    ASSERT_EQ(line.size(), 32u);
    EXPECT_EQ(line.substr(0, 2), i == 0 ? "CU" : "CD");
    // Four digits before the decimal point leave ten after it in a 15-character field, so cutting
    // costs less than 1e-10, well inside the tolerance.
    EXPECT_NEAR(parse_strict(line.substr(2, 15)), 5000 + 1000 * std::sin(a), 1e-9) << line;
    EXPECT_NEAR(parse_strict(line.substr(17, 15)), 5000 + 1000 * std::cos(a), 1e-9) << line;
  }
  EXPECT_EQ(lines[3], lines[4]);
}

// Three entities hold four points, and the numbering runs on across them while the question is
// asked once. The .pts lines give X before Y, unlike the CDF file, and the label is cut to ten
// characters, "WELL-0001-".
TEST_F(CdfWriterTest, PointsGoToThePtsFileAfterOneQuestion) {
  for (int i = 1; i <= 2; ++i) {
    Entity p;
    p.kind = kind::Points;
    p.text = i == 1 ? "WELL-0001-LONGNAME" : "";
    p.add_vertex(123456.789012 * i, 7654321.5, 0);
    writer.write(p);
  }
  Entity two;
  two.kind = kind::Points;
  two.add_vertex(1, 2, 0);
  two.add_vertex(3, 4, 0);
  writer.write(two);
  EXPECT_EQ(services.asked, 1);
  EXPECT_TRUE(finish_lines().empty());  // no point reaches the CDF file
  EXPECT_EQ(writer.point_file_name(), dir.file("area.pts"));
  const auto pts = split_lines(read_file_bytes(dir.file("area.pts")));
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0], "DXF Point (area.cdf) 1                  123456.789   7654321.5       WELL-0001-");
  EXPECT_EQ(pts[1], "DXF Point (area.cdf) 2                  246913.578   7654321.5");
  EXPECT_EQ(pts[2], "DXF Point (area.cdf) 3                  1            2");
  EXPECT_EQ(pts[3], "DXF Point (area.cdf) 4                  3            4");
}

// With Ignore no .pts file is named. The unknown kind 5 is dropped without a message, but its
// points are cleared as after a normal write.
TEST_F(CdfWriterTest, IgnoredPointsAndUnknownKindsWriteNothing) {
  services.answer = PointEntities::Ignore;
  Entity p;
  p.kind = kind::Points;
  p.add_vertex(1, 2, 0);
  writer.write(p);
  Entity odd;
  odd.kind = 5;
  odd.add_vertex(1, 2, 0);
  writer.write(odd);
  EXPECT_EQ(odd.last_vertex(), -1);
  EXPECT_TRUE(finish_lines().empty());
  EXPECT_TRUE(writer.point_file_name().empty());
  EXPECT_TRUE(services.messages.empty());
}

// The check comes before the entity is changed: its point is still there and text_units has not
// been filled in.
TEST(CdfWriter, WritingBeforeAFileNameIsError50001) {
  ScriptedServices services;
  CdfWriter writer(services);
  Entity e;
  e.kind = kind::Polyline;
  e.add_vertex(1, 2, 0);
  try {
    writer.write(e);
    FAIL();
  } catch (const QuillonError& err) {
    EXPECT_EQ(err.number(), 50001);
    EXPECT_NE(std::string(err.what()).find("File Name not yet entered"), std::string::npos);
  }
  EXPECT_EQ(e.last_vertex(), 0);
  EXPECT_EQ(e.text_units, "");
}

// The file is created in set_filename, so a missing folder shows up there and not at the first
// write.
TEST(CdfWriter, AFileThatCannotBeCreatedNamesItself) {
  TempDir dir;
  ScriptedServices services;
  CdfWriter writer(services);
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
