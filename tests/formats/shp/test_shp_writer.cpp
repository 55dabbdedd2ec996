/*
 * Writes small sets of entities to a temporary directory and checks the resulting files, byte by
 * byte at fixed offsets and again through the table and shape readers. A test builds entities,
 * names the output, writes, completes the set and only then reads it, since the checks cover
 * header lengths, boxes and counts of the whole set. Offsets follow the Shapefile layout: a
 * 100-byte header, then records, with lengths and index offsets counted in 16-bit words. File
 * code, lengths and record numbers are big-endian, while shape types, counts and coordinates are
 * little-endian. Writing can change the entity passed in, so some tests inspect it afterwards or
 * keep a copy from before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/DbfReader.h"
#include "formats/shp/ShapefileReader.h"
#include "formats/shp/ShapefileWriter.h"

using namespace quillon;
using namespace quillon::test;

namespace {

struct Written {
  std::string shp, shx, dbf;
};

// Reads with lower-case extensions, so the set must have been named with a lower-case extension
// where letter case matters.
Written read_set(const TempDir& dir, const std::string& stem) {
  return {read_file_bytes(dir.file(stem + ".shp")), read_file_bytes(dir.file(stem + ".shx")),
          read_file_bytes(dir.file(stem + ".dbf"))};
}

Entity entity(std::uint8_t type, const std::vector<std::pair<double, double>>& points, const std::string& layer = "L") {
  return make_entity(type, points, layer);
}

// Writes the entities into out.shp with the given shape type and completes the set.
Written write_set(const TempDir& dir, int shape_type, std::vector<Entity> entities) {
  write_shapefile_set(dir, "out", shape_type, std::move(entities));
  return read_set(dir, "out");
}

// A table header keeps its number of records in the four bytes from offset 4, low byte first.
int record_count(const Written& w) { return get_le(w.dbf, 4); }

}  // namespace

// A point record takes 28 bytes: 8 of record header and 20 of content. Two of them give 100 + 2 *
// 28 = 156 bytes, stated as 78 words, and two 8-byte index entries give 116 bytes, stated as 58
// words.
TEST(ShpWriter, TwoPointsGiveTheStandardLengths) {
  TempDir dir;
  const Written w = write_set(dir, 1, {entity(0, {{1, 2}}), entity(0, {{-3, 7.5}})});
  ASSERT_EQ(w.shp.size(), 156u);
  ASSERT_EQ(w.shx.size(), 116u);
  EXPECT_EQ(get_be(w.shp, 0), 9994);
  EXPECT_EQ(get_be(w.shp, 24), 78);
  EXPECT_EQ(get_be(w.shx, 24), 58);
  EXPECT_EQ(get_le(w.shp, 28), 1000);
  EXPECT_EQ(get_le(w.shp, 32), 1);
  EXPECT_EQ(get_le(w.shx, 32), 1);
  // The box is gathered per axis, not from one point: min x -3 and max y 7.5 come from the second
  // point, max x 1 and min y 2 from the first.
  EXPECT_EQ(get_d(w.shp, 36), -3);
  EXPECT_EQ(get_d(w.shp, 44), 2);
  EXPECT_EQ(get_d(w.shp, 52), 1);
  EXPECT_EQ(get_d(w.shp, 60), 7.5);
  // The Z and M ranges fill the last 32 bytes of the header and stay zero for a flat shape.
  EXPECT_EQ(w.shp.substr(68, 32), std::string(32, '\0'));
  EXPECT_EQ(w.shx.substr(36, 32), w.shp.substr(36, 32));
  // An index entry is the record's offset and its content length, both in words: the first record
  // starts at byte 100, or 50, and the second at byte 128, or 64. The length of 10 leaves out the
  // 8-byte record header.
  EXPECT_EQ(get_be(w.shx, 100), 50);
  EXPECT_EQ(get_be(w.shx, 104), 10);
  EXPECT_EQ(get_be(w.shx, 108), 64);
  EXPECT_EQ(get_be(w.shp, 100), 1);
  EXPECT_EQ(get_be(w.shp, 104), 10);
  EXPECT_EQ(get_le(w.shp, 108), 1);
  EXPECT_EQ(get_d(w.shp, 112), 1);
  EXPECT_EQ(get_d(w.shp, 120), 2);
  EXPECT_EQ(get_be(w.shp, 128), 2);
  EXPECT_EQ(record_count(w), 2);
}

// With nothing written the box keeps its starting values, whose minimum lies above the maximum so
// that a first vertex would replace both. The table is also just a header: 32 bytes, 32 for each
// field and one end mark, which makes 257 bytes for the seven point fields and 161 for the four
// line fields.
TEST(ShpWriter, EmptyRunLeavesBareHeaders) {
  for (int type : {1, 3}) {
    TempDir dir;
    const Written w = write_set(dir, type, {});
    ASSERT_EQ(w.shp.size(), 100u);
    ASSERT_EQ(w.shx.size(), 100u);
    EXPECT_EQ(get_be(w.shp, 24), 50);
    EXPECT_EQ(get_be(w.shx, 24), 50);
    EXPECT_EQ(get_le(w.shp, 32), type);
    EXPECT_EQ(get_d(w.shp, 36), 999999999999.0);
    EXPECT_EQ(get_d(w.shp, 44), 999999999999.0);
    EXPECT_EQ(get_d(w.shp, 52), -99999999999.0);
    EXPECT_EQ(get_d(w.shp, 60), -99999999999.0);
    EXPECT_EQ(record_count(w), 0);
    EXPECT_EQ(w.dbf.size(), type == 1 ? 32u + 32 * 7 + 1 : 161u);
  }
}

// A line of two vertices is given a third halfway between them, and write() makes the change in
// the caller's entity: (0, 0) and (10, 4) gain (5, 2) at index 1.
TEST(ShpWriter, TwoVertexLineGetsItsMidpoint) {
  TempDir dir;
  ShpServices services;
  ShapefileWriter writer(services);
  writer.set_filename(dir.file("out.shp"));
  Entity line = entity(1, {{0, 0}, {10, 4}});
  writer.write(line);
  EXPECT_EQ(line.last_vertex(), 2);
  EXPECT_EQ(line.x(1), 5);
  EXPECT_EQ(line.y(1), 2);
  writer.finish();
  const Written w = read_set(dir, "out");
  // The record is 8 bytes of header, 4 of type, 32 of box, 4 each for the part count, point count
  // and part start, and 3 * 16 of points: 104 in all. Without its header it is 96 bytes, or 48
  // words.
  ASSERT_EQ(w.shp.size(), 100u + 104);
  EXPECT_EQ(get_be(w.shp, 104), 48);
  EXPECT_EQ(get_le(w.shp, 108), 3);
  EXPECT_EQ(get_d(w.shp, 112), 0);   // own box
  EXPECT_EQ(get_d(w.shp, 120), 0);
  EXPECT_EQ(get_d(w.shp, 128), 10);
  EXPECT_EQ(get_d(w.shp, 136), 4);
  EXPECT_EQ(get_le(w.shp, 144), 1);  // parts
  EXPECT_EQ(get_le(w.shp, 148), 3);  // points
  EXPECT_EQ(get_le(w.shp, 152), 0);
  EXPECT_EQ(get_d(w.shp, 156 + 16), 5);
  EXPECT_EQ(get_d(w.shp, 156 + 24), 2);
  EXPECT_EQ(get_d(w.shp, 156 + 32), 10);
  EXPECT_EQ(get_be(w.shx, 104), 48);
  EXPECT_EQ(get_be(w.shp, 24), 102);
}

// One row of the table of cases below: the shape choice and entity that go in, and the outcome and
// record counts expected in each set.
struct FitCase {
  const char* name;
  int choice;  // shape_choice
  std::uint8_t kind;
  std::vector<std::pair<double, double>> points;
  float radius;
  std::int64_t records;     // what the writer says it wrote
  const char* reason;       // the start of its reason when it wrote nothing
  std::int64_t main_shapes;    // records in out.shp
  std::int64_t point_shapes;   // and in out_points.shp (Both only)
  // Lets a failed case print its name instead of a dump of the struct's bytes.
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class ShpWriterFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ShpWriterFit, WrittenOrNotAndWhy) {
  const FitCase& c = GetParam();
  TempDir dir;
  ShpServices services;
  services.shape_type = c.choice;
  // Declared outside the block so that it can be checked after the writer is gone and its files
  // are closed.
  WriteOutcome outcome;
  {
    ShapefileWriter writer(services);
    writer.set_filename(dir.file("out.shp"));
    Entity e = entity(c.kind, c.points);
    e.radius = c.radius;
    outcome = writer.write(e);
    writer.finish();
  }
  EXPECT_EQ(outcome.records, c.records);
  // Compares only as many characters as the expected reason has, so a case may give just the
  // opening of a longer message; an empty one compares nothing.
  EXPECT_EQ(std::string(outcome.reason).substr(0, std::string(c.reason).size()), c.reason) << outcome.reason;
  // Index entries are 8 bytes whatever the shape, so they give the record count directly, while
  // records in the main file vary in length.
  EXPECT_EQ((read_file_bytes(dir.file("out.shx")).size() - 100) / 8, static_cast<std::size_t>(c.main_shapes));
  const bool both = c.choice == shape_choice::Both;
  EXPECT_EQ(std::filesystem::exists(dir.file("out_points.shp")), both);
  if (both) {
    EXPECT_EQ((read_file_bytes(dir.file("out_points.shx")).size() - 100) / 8, static_cast<std::size_t>(c.point_shapes));
  }
}

constexpr int kPolyline = shape_choice::Polyline, kPoints = shape_choice::Points, kBoth = shape_choice::Both;
constexpr const char* kNoPoints = "a PolyLine Shapefile holds no points or texts; choose Points, or Both";
constexpr const char* kNoLines = "a Point Shapefile holds no lines; choose Polyline, or Both";

// Choosing Polyline leaves out texts, points and circles without a radius, but one vertex is
// enough for a circle or arc that has one. Choosing Points turns a circle or text into a single
// record, whatever its vertex count, and a points entity into one record per vertex. Under Both,
// lines and circles go to the main set, while texts, points and a line with a lone vertex go to
// the point set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShpWriterFit,
    ::testing::Values(
        FitCase{"PolylineSetLeavesOutATextSaying", kPolyline, kind::Text, {{1, 1}, {2, 2}}, 0, 0, kNoPoints, 0, 0},
        FitCase{"PolylineSetLeavesOutAPoint", kPolyline, kind::Points, {{1, 1}}, 0, 0, kNoPoints, 0, 0},
        FitCase{"PolylineSetLeavesOutACircleWithoutRadius", kPolyline, kind::Circle, {{5, 5}}, 0, 0, kNoPoints, 0, 0},
        FitCase{"PolylineSetDrawsACircleOfOneVertex", kPolyline, kind::Circle, {{5, 5}}, 2, 1, "", 1, 0},
        FitCase{"PolylineSetDrawsAnArcOfOneVertex", kPolyline, kind::Arc, {{5, 5}}, 2, 1, "", 1, 0},
        FitCase{"PolylineSetHasNoShapeForKind5", kPolyline, 5, {{1, 1}, {2, 2}}, 0, 0, "its kind has no Shapefile shape", 0, 0},
        FitCase{"PointSetLeavesOutALine", kPoints, kind::Polyline, {{1, 1}, {2, 2}, {3, 1}}, 0, 0, kNoLines, 0, 0},
        FitCase{"PointSetPutsACircleAtItsCentre", kPoints, kind::Circle, {{1000, 1000}, {1001, 1000}}, 5, 1, "", 1, 0},
        FitCase{"PointSetPutsATextAtItsFirstVertex", kPoints, kind::Text, {{1, 1}, {2, 2}}, 0, 1, "", 1, 0},
        FitCase{"PointSetWritesEveryVertexOfPoints", kPoints, kind::Points, {{1, 1}, {2, 2}, {3, 3}}, 0, 3, "", 3, 0},
        FitCase{"BothPutsALineInTheMainSet", kBoth, kind::Lines, {{1, 1}, {2, 2}}, 0, 1, "", 1, 0},
        FitCase{"BothPutsACircleInTheMainSet", kBoth, kind::Circle, {{1, 1}}, 3, 1, "", 1, 0},
        FitCase{"BothPutsATextInThePointSet", kBoth, kind::Text, {{1, 1}}, 0, 1, "", 0, 1},
        FitCase{"BothPutsPointsInThePointSet", kBoth, kind::Points, {{1, 1}, {4, 4}}, 0, 2, "", 0, 2},
        FitCase{"BothPutsALoneVertexInThePointSet", kBoth, kind::Polyline, {{1, 1}}, 0, 1, "", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShpWriter, BothGivesTwoCompleteSetsThePointSetWithTextFields) {
  TempDir dir;
  ShpServices services;
  services.shape_type = shape_choice::Both;
  ShapefileWriter writer(services);
  // Asked before any name is set. The added "_points" goes before the extension, and the new
  // extensions take the upper case of the one given.
  const std::vector<std::string> files = writer.output_files(dir.file("MAP.SHP"));
  // Each set's projection file too: it is replaced, and written when the system is known.
  EXPECT_EQ(files, (std::vector<std::string>{dir.file("MAP.SHP"), dir.file("MAP.SHX"), dir.file("MAP.DBF"),
                                             dir.file("MAP.PRJ"), dir.file("MAP_points.SHP"),
                                             dir.file("MAP_points.SHX"), dir.file("MAP_points.DBF"),
                                             dir.file("MAP_points.PRJ")}));
  writer.set_filename(dir.file("map.shp"));
  Entity road = entity(kind::Polyline, {{0, 0}, {10, 0}, {10, 5}}, "Road");
  Entity label = entity(kind::Text, {{3, 4}}, "Names");
  label.text = "Main St";
  label.text_size = 12;
  writer.write(road);
  writer.write(label);
  writer.finish();

  const Written lines = read_set(dir, "map"), points = read_set(dir, "map_points");
  EXPECT_EQ(get_le(lines.shp, 32), 3);
  EXPECT_EQ(get_le(points.shp, 32), 1);
  EXPECT_EQ(record_count(lines), 1);
  EXPECT_EQ(record_count(points), 1);
  // The stated length is in words, so twice its value must equal the size on disk.
  EXPECT_EQ(get_be(points.shp, 24) * 2, static_cast<int>(points.shp.size()));
  EXPECT_EQ(get_d(points.shp, 112), 3);
  DbfReader line_table, point_table;
  line_table.set_filename(dir.file("map.dbf"));
  point_table.set_filename(dir.file("map_points.dbf"));
  // last_field() is the index of the last field, so 3 means four fields and 6 means seven; the
  // three extra ones hold the text, its angle and its size.
  EXPECT_EQ(line_table.last_field(), 3);
  ASSERT_EQ(point_table.last_field(), 6);
  EXPECT_EQ(point_table.get_field_name(4), "Text");
  EXPECT_EQ(point_table.get_field_data(0, 0), "Names");
  EXPECT_EQ(point_table.get_field_data(4, 0), "Main St");
  EXPECT_EQ(point_table.get_field_data(6, 0), "12");
}

TEST(ShpWriter, AClosedFigureGetsItsClosingVertex) {
  TempDir dir;
  Entity open_square = entity(kind::Polyline, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Any of the non-zero values used here, 1 and 255, marks a closed figure. A vertex is added only
  // when the last one differs from the first, so the ring does not get a doubled end.
  open_square.closed = 1;
  Entity ring = entity(kind::Polyline, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
  ring.closed = 255;
  Entity open_line = entity(kind::Polyline, {{0, 0}, {4, 0}, {4, 4}});
  const Written w = write_set(dir, 3, {open_square, ring, open_line});
  // Records of 5, 4 and 3 points: the square gains (0, 0) at its end; the ring has it already.
  const std::size_t first = 100, second = first + 56 + 16 * 5, third = second + 56 + 16 * 4;
  // Within a record the point count is at byte 48 and the points start at byte 56, 16 bytes apart.
  // The square's record is therefore 56 + 16 * 5 = 136 bytes, which puts the second record at 236.
  EXPECT_EQ(get_le(w.shp, first + 48), 5);
  EXPECT_EQ(get_d(w.shp, first + 56 + 16 * 4), 0);
  EXPECT_EQ(get_d(w.shp, first + 56 + 16 * 4 + 8), 0);
  EXPECT_EQ(get_le(w.shp, second + 48), 4);
  EXPECT_EQ(get_le(w.shp, third + 48), 3);
  EXPECT_EQ(w.shp.size(), third + 56 + 16 * 3);
}

// In a point set even a circle with a radius is reduced to its one vertex. The radius of 10 leaves
// no trace in the coordinates, and the layer and colour go to the table.
TEST(ShpWriter, SingleVertexOfAnyKindIsAPoint) {
  TempDir dir;
  Entity circle = entity(4, {{5, 6}}, "Wells");
  circle.colour_index = 3;
  circle.rgb = 255;
  circle.radius = 10;
  const Written w = write_set(dir, 1, {circle});
  ASSERT_EQ(w.shp.size(), 128u);
  EXPECT_EQ(get_d(w.shp, 112), 5);
  EXPECT_EQ(get_d(w.shp, 120), 6);
  DbfReader dbf;
  dbf.set_filename(dir.file("out.dbf"));
  EXPECT_EQ(dbf.get_field_data(0, 0), "Wells");
  EXPECT_EQ(dbf.get_field_data(1, 0), "1234567");
  EXPECT_EQ(dbf.get_field_data(2, 0), "3");
  EXPECT_EQ(dbf.get_field_data(3, 0), "RED");
}

// The table needs a row for every shape, so the layer is repeated for each vertex. Index offsets
// rise by 14 words, half of a 28-byte record: 50, 64, 78.
TEST(ShpWriter, PointEntityWithThreeVerticesGivesThreeRecords) {
  TempDir dir;
  Entity pts = entity(0, {{1, 1}, {2, 2}, {3, 3}}, "Spots");
  const Written w = write_set(dir, 1, {pts});
  ASSERT_EQ(w.shp.size(), 100u + 3 * 28);
  ASSERT_EQ(w.shx.size(), 100u + 3 * 8);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(get_be(w.shp, 100 + 28 * i), i + 1);
    EXPECT_EQ(get_d(w.shp, 112 + 28 * i), i + 1);
    EXPECT_EQ(get_be(w.shx, 100 + 8 * i), 50 + 14 * i);
  }
  EXPECT_EQ(record_count(w), 3);
  DbfReader dbf;
  dbf.set_filename(dir.file("out.dbf"));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(dbf.get_field_data(0, r), "Spots");
}

TEST(ShpWriter, PointAttributesIncludeTheTextFields) {
  TempDir dir;
  Entity label = entity(3, {{1, 1}}, std::string(60, 'n'));
  label.text = "Well 7";
  label.text_angle = 135;
  label.text_size = 250;
  Entity bar = entity(0, {{2, 2}}, "A|B");
  bar.text = "x|y";
  bar.text_angle = 2.5;
  write_set(dir, 1, {label, bar});
  DbfReader dbf;
  dbf.set_filename(dir.file("out.dbf"));
  ASSERT_EQ(dbf.last_field(), 6);
  const char* names[] = {"Desc", "Code", "ColorNum", "ColorName", "Text", "TextAngle", "TextSize"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dbf.get_field_name(static_cast<std::int16_t>(i)), names[i]);
  // A value comes back with at most one character less than its field's width: 60 letters in a
  // field of 48 leave 47. The angle field is 3 wide, so 135 reads as "13" and 2.5 as "2.".
  EXPECT_EQ(dbf.get_field_data(0, 0), std::string(47, 'n'));
  EXPECT_EQ(dbf.get_field_data(4, 0), "Well 7");
  EXPECT_EQ(dbf.get_field_data(5, 0), "13");
  EXPECT_EQ(dbf.get_field_data(6, 0), "250");
  // A "|" in a value shifts nothing.
  EXPECT_EQ(dbf.get_field_data(0, 1), "A|B");
  EXPECT_EQ(dbf.get_field_data(1, 1), "1234567");
  EXPECT_EQ(dbf.get_field_data(4, 1), "x|y");
  EXPECT_EQ(dbf.get_field_data(5, 1), "2.");
}

// Steps run from the start angle by ten degrees up to the end, and the end angle is then added
// even if a step has landed on it. An end below the start is raised by a full turn: 350 to 10
// becomes 350, 360, 370 and 370 again. From 0 to 25 the last step is the short one, from 20 to 25.
TEST(ShpWriter, CirclesAndArcsAreExpandedInTenDegreeSteps) {
  const struct {
    std::uint8_t type;
    float start, end;
    std::vector<double> angles;
  } cases[] = {
      {4, 0, 0, {}},
      {6, 350, 10, {350, 360, 370, 370}},
      {6, 0, 25, {0, 10, 20, 25}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ShpServices services;
    ShapefileWriter writer(services);
    writer.set_filename(dir.file("out.shp"));
    // The first vertex is the centre; the second, at (0, 0), must have no effect on the expanded
    // points.
    Entity arc = entity(c.type, {{1000, 2000}, {0, 0}});
    arc.radius = 100;
    arc.start_angle = c.start;
    arc.end_angle = c.end;
    arc.colour_index = 5;
    writer.write(arc);
    writer.finish();
    std::vector<double> angles = c.angles;
    if (c.type == 4) {
      // A full circle gives 37 angles from 0 to 360 and the repeated end, 38 vertices in all.
      for (int a = 0; a <= 360; a += 10) angles.push_back(a);
      angles.push_back(360);
    }
    // The expansion happens in the caller's entity, which leaves write() as a polyline with the
    // new vertices in place of the centre.
    ASSERT_EQ(arc.last_vertex() + 1, static_cast<int>(angles.size()));
    EXPECT_EQ(arc.kind, kind::Polyline);
    const std::string shp = read_file_bytes(dir.file("out.shp"));
    EXPECT_EQ(get_le(shp, 148), static_cast<int>(angles.size()));
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const double a = angles[i] * 3.14159265358979 / 180;
      // At angle 0 this expects x = 1100 and y = 2000. The small tolerance allows for rounding in
      // the sine and cosine.
      EXPECT_NEAR(get_d(shp, 156 + 16 * i), 1000 + 100 * std::cos(a), 1e-9);
      EXPECT_NEAR(get_d(shp, 164 + 16 * i), 2000 + 100 * std::sin(a), 1e-9);
    }
    DbfReader dbf;
    dbf.set_filename(dir.file("out.dbf"));
    EXPECT_EQ(dbf.get_field_data(2, 0), "5");  // the expansion keeps the colour number
  }
}

TEST(ShpWriter, OutputPathKeepsItsLetterCase) {
  // The main file is the path as given; the index and table follow the case of its extension.
  struct Case {
    const char* given;
    std::vector<const char*> written;
  };
  const Case cases[] = {
      {"Maps/Wells.SHP", {"Maps/Wells.SHP", "Maps/Wells.SHX", "Maps/Wells.DBF"}},
      {"Maps/Wells.shp", {"Maps/Wells.shp", "Maps/Wells.shx", "Maps/Wells.dbf"}},
      {"Maps/Wells", {"Maps/Wells.shp", "Maps/Wells.shx", "Maps/Wells.dbf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Maps");
    ShpServices services;
    ShapefileWriter writer(services);
    writer.set_filename(dir.file(c.given));
    // filename() gives the path without its extension, with the letter case of the rest unchanged.
    EXPECT_EQ(writer.filename(), dir.file("Maps/Wells"));
    writer.finish();
    // The count catches a stray extra file, which the checks by name below would let through.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "Maps")) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 3u);
    for (const char* name : c.written) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  }
}

TEST(ShpWriter, ExistingFilesAreReplaced) {
  TempDir dir;
  // The old content is longer than any of the new files, so leftover bytes would show in the
  // sizes.
  for (const char* ext : {".shp", ".shx", ".dbf"}) dir.write(std::string("out") + ext, std::string(500, 'x'));
  const Written w = write_set(dir, 1, {entity(0, {{1, 2}})});
  EXPECT_EQ(w.shp.size(), 128u);
  EXPECT_EQ(w.shx.size(), 108u);
  // The header of seven fields takes 257 bytes; the one row adds a deletion mark and the field
  // widths, 130 bytes, for a total of 387.
  EXPECT_EQ(w.dbf.size(), 32u + 32 * 7 + 1 + 1 + 48 + 8 + 8 + 16 + 40 + 3 + 6);
}

TEST(ShpWriter, NewNameCompletesTheFirstSet) {
  TempDir dir;
  ShpServices services;
  ShapefileWriter writer(services);
  writer.set_filename(dir.file("a.shp"));
  Entity e = entity(2, {{0, 0}, {1, 1}, {2, 0}});
  writer.write(e);
  // Setting a second name completes the set in progress, with no finish() for it. The length, box
  // and count of the first set must be in its headers by then, and none of them may carry over to
  // the second, which stays empty.
  writer.set_filename(dir.file("b.shp"));
  writer.finish();
  const Written a = read_set(dir, "a"), b = read_set(dir, "b");
  EXPECT_EQ(get_be(a.shp, 24), static_cast<int>(a.shp.size() / 2));
  EXPECT_EQ(get_d(a.shp, 52), 2);
  EXPECT_EQ(record_count(a), 1);
  EXPECT_EQ(b.shp.size(), 100u);
  EXPECT_EQ(b.dbf.size(), 161u);  // the same four fields, each once
}

// Each line has at least three vertices, so no midpoint is added and the vertex counts can be
// compared directly. The coordinates are stored as doubles, so they must come back exactly equal.
TEST(ShpWriter, WrittenSetReadsBackWithTheSameVerticesAndLayers) {
  TempDir dir;
  std::vector<Entity> lines = {entity(2, {{0.5, 1.25}, {3, 4}, {5.125, -6}}, "Road"),
                                entity(2, {{10, 10}, {20, 20}, {30, 10}, {10, 10}}, "Lake"),
                                entity(1, {{7, 7}, {8, 9}, {9, 7}}, "Road")};
  const std::vector<Entity> expected = lines;
  write_set(dir, 3, lines);

  ShpServices services;
  // The writer puts the layer name in the "Desc" field, so the reader is told to take layers from
  // there.
  services.layer_field = "Desc";
  ShapefileReader reader(services);
  reader.set_filename(dir.file("out.shp"));
  // The layers are known before any entity is read, each once and in order of first appearance:
  // Road occurs twice, and sorting would put Lake first.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"Road", "Lake"}));
  for (const auto& want : expected) {
    Entity got;
    reader.next_entity(got);
    ASSERT_EQ(got.last_vertex(), want.last_vertex());
    for (int i = 0; i <= want.last_vertex(); ++i) {
      EXPECT_EQ(got.x(i), want.x(i));
      EXPECT_EQ(got.y(i), want.y(i));
    }
    EXPECT_EQ(got.layer, want.layer);
  }
  // One read more than there are records, after which the reader must report its end.
  Entity end;
  reader.next_entity(end);
  EXPECT_TRUE(reader.at_end());
}
