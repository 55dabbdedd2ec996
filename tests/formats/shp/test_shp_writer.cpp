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

int record_count(const Written& w) { return get_le(w.dbf, 4); }

}  // namespace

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
  EXPECT_EQ(get_d(w.shp, 36), -3);
  EXPECT_EQ(get_d(w.shp, 44), 2);
  EXPECT_EQ(get_d(w.shp, 52), 1);
  EXPECT_EQ(get_d(w.shp, 60), 7.5);
  EXPECT_EQ(w.shp.substr(68, 32), std::string(32, '\0'));
  EXPECT_EQ(w.shx.substr(36, 32), w.shp.substr(36, 32));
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

TEST(ShpWriter, EntitiesThatDoNotFitTheShapeTypeAreSkipped) {
  TempDir dir;
  Entity text = entity(3, {{1, 1}, {2, 2}});
  Entity one_point = entity(0, {{1, 1}});
  Entity lone_circle = entity(4, {{5, 5}});
  Entity unknown = entity(5, {{1, 1}, {2, 2}});
  const Written poly = write_set(dir, 3, {text, one_point, lone_circle, unknown});
  EXPECT_EQ(poly.shp.size(), 100u);
  EXPECT_EQ(record_count(poly), 0);

  TempDir dir2;
  Entity line = entity(2, {{1, 1}, {2, 2}, {3, 1}});
  Entity circle = entity(4, {{1000, 1000}, {1001, 1000}});
  const Written points = write_set(dir2, 1, {line, circle, text});
  EXPECT_EQ(points.shp.size(), 100u);
}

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
    Entity arc = entity(c.type, {{1000, 2000}, {0, 0}});
    arc.radius = 100;
    arc.start_angle = c.start;
    arc.end_angle = c.end;
    arc.colour_index = 5;
    writer.write(arc);
    writer.finish();
    std::vector<double> angles = c.angles;
    if (c.type == 4) {
      for (int a = 0; a <= 360; a += 10) angles.push_back(a);
      angles.push_back(360);
    }
    ASSERT_EQ(arc.last_vertex() + 1, static_cast<int>(angles.size()));
    EXPECT_EQ(arc.kind, kind::Polyline);
    const std::string shp = read_file_bytes(dir.file("out.shp"));
    EXPECT_EQ(get_le(shp, 148), static_cast<int>(angles.size()));
    for (std::size_t i = 0; i < angles.size(); ++i) {
      const double a = angles[i] * 3.14159265358979 / 180;
      EXPECT_NEAR(get_d(shp, 156 + 16 * i), 1000 + 100 * std::cos(a), 1e-9);
      EXPECT_NEAR(get_d(shp, 164 + 16 * i), 2000 + 100 * std::sin(a), 1e-9);
    }
    DbfReader dbf;
    dbf.set_filename(dir.file("out.dbf"));
    EXPECT_EQ(dbf.get_field_data(2, 0), "0");  // the expansion clears the colour number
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
    EXPECT_EQ(writer.filename(), dir.file("Maps/Wells"));
    writer.finish();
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
  for (const char* ext : {".shp", ".shx", ".dbf"}) dir.write(std::string("out") + ext, std::string(500, 'x'));
  const Written w = write_set(dir, 1, {entity(0, {{1, 2}})});
  EXPECT_EQ(w.shp.size(), 128u);
  EXPECT_EQ(w.shx.size(), 108u);
  EXPECT_EQ(w.dbf.size(), 32u + 32 * 7 + 1 + 1 + 48 + 8 + 8 + 16 + 40 + 3 + 6);
}

TEST(ShpWriter, NewNameCompletesTheFirstSet) {
  TempDir dir;
  ShpServices services;
  ShapefileWriter writer(services);
  writer.set_filename(dir.file("a.shp"));
  Entity e = entity(2, {{0, 0}, {1, 1}, {2, 0}});
  writer.write(e);
  writer.set_filename(dir.file("b.shp"));
  writer.finish();
  const Written a = read_set(dir, "a"), b = read_set(dir, "b");
  EXPECT_EQ(get_be(a.shp, 24), static_cast<int>(a.shp.size() / 2));
  EXPECT_EQ(get_d(a.shp, 52), 2);
  EXPECT_EQ(record_count(a), 1);
  EXPECT_EQ(b.shp.size(), 100u);
  EXPECT_EQ(b.dbf.size(), 161u);  // the same four fields, each once
}

TEST(ShpWriter, WrittenSetReadsBackWithTheSameVerticesAndLayers) {
  TempDir dir;
  std::vector<Entity> lines = {entity(2, {{0.5, 1.25}, {3, 4}, {5.125, -6}}, "Road"),
                                entity(2, {{10, 10}, {20, 20}, {30, 10}, {10, 10}}, "Lake"),
                                entity(1, {{7, 7}, {8, 9}, {9, 7}}, "Road")};
  const std::vector<Entity> expected = lines;
  write_set(dir, 3, lines);

  ShpServices services;
  services.layer_field = "Desc";
  ShapefileReader reader(services);
  reader.set_filename(dir.file("out.shp"));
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
  Entity end;
  reader.next_entity(end);
  EXPECT_TRUE(reader.at_end());
}
