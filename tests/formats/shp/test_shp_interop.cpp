// Shapefile sets checked against GDAL: what we write opens cleanly in ogrinfo, and what ogr2ogr
// writes reads through our reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/ShapefileReader.h"
#include "geo/CoordinateSystem.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// status is what std::system returns, compared with 0 only. A tool that is not installed also
// gives a value other than 0, with the shell's complaint in err.
struct Output {
  int status;
  std::string out, err;
};

// Runs a command with its output and errors caught in files of the test folder.
Output run(const TempDir& dir, const std::string& command) {
  // Both names are reused by each run in the folder and the shell empties the files first, so the
  // contents are read back before returning.
  const std::string out = dir.file("cmd.out"), err = dir.file("cmd.err");
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  return {status, read_file_bytes(out), read_file_bytes(err)};
}

// Keeps spaces and shell signs in a path literal. The path must hold no single quote, which would
// end the quoting.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Writes ours.shp and returns what ogrinfo says of it, which must be free of errors and warnings.
std::string write_and_inspect(const TempDir& dir, int shape_type, std::vector<Entity> entities) {
  write_shapefile_set(dir, "ours", shape_type, std::move(entities));
  const Output info = run(dir, "ogrinfo -ro -al " + quoted(dir.file("ours.shp")));
  EXPECT_EQ(info.status, 0) << info.err;
  // GDAL can print a warning and still exit with 0, so the error output is checked as well as the
  // status.
  EXPECT_EQ(info.err, "");
  return info.out;
}

void expect_contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

}  // namespace

TEST(ShpInterop, GdalOpensOurPolylinesCleanly) {
  TempDir dir;
  // The fractions are exact in binary, so ogrinfo prints them back with the same digits.
  Entity road = make_entity(2, {{0.5, 1.25}, {3, 4}, {5.125, -6}}, "Road", "1000001");
  road.colour_index = 7;
  road.rgb = 0xFFFFFF;
  const std::string info = write_and_inspect(
      dir, 3,
      {road, make_entity(1, {{10, 10}, {20, 30}}, "Fence|Wire", "2000002"),
       make_entity(2, {{100, 100}, {110, 100}, {110, 110}, {100, 100}}, "Pond", "3000003")});
  expect_contains(info, "Geometry: Line String");
  expect_contains(info, "Feature Count: 3");
  // Road gives the least x 0.5 and the least y -6, Pond the greatest x and y, so the box must come
  // from more than one entity.
  expect_contains(info, "Extent: (0.500000, -6.000000) - (110.000000, 110.000000)");
  expect_contains(info, "Desc: String (48.0)");
  expect_contains(info, "ColorName: String (16.0)");
  // One text over several lines also fixes the order of the fields and ties them to the geometry
  // of the same feature.
  expect_contains(info, "  Desc (String) = Road\n  Code (String) = 1000001\n  ColorNum (String) = 7\n"
                            "  ColorName (String) = WHITE\n  LINESTRING (0.5 1.25,3 4,5.125 -6)");
  expect_contains(info, "  Desc (String) = Fence|Wire\n  Code (String) = 2000002");
  // This entity was given two vertices. The middle one is added on the way to the file: (10 + 20)
  // / 2 = 15 and (10 + 30) / 2 = 20.
  expect_contains(info, "LINESTRING (10 10,15 20,20 30)");
  expect_contains(info, "LINESTRING (100 100,110 100,110 110,100 100)");
}

TEST(ShpInterop, GdalOpensOurPointsCleanly) {
  TempDir dir;
  Entity label = make_entity(3, {{-97.25, 35.5}}, "Labels", "0900000");
  label.text = "Well 7";
  label.text_angle = 45;
  label.text_size = 120;
  const std::string info = write_and_inspect(dir, 1, {make_entity(0, {{1, 2}, {3, 4}}, "Wells", "4000004"), label});
  expect_contains(info, "Geometry: Point");
  // Point records hold one vertex each: the Wells entity splits into two records and the label is
  // the third.
  expect_contains(info, "Feature Count: 3");
  expect_contains(info, "  Desc (String) = Wells\n  Code (String) = 4000004");
  expect_contains(info, "POINT (1 2)");
  expect_contains(info, "POINT (3 4)");
  expect_contains(info, "  Text (String) = Well 7\n  TextAngle (String) = 45\n  TextSize (String) = 120\n"
                            "  POINT (-97.25 35.5)");
}

TEST(ShpInterop, GdalOpensAnEmptySetCleanly) {
  TempDir dir;
  // ogrinfo must find a readable header and table although no record follows.
  expect_contains(write_and_inspect(dir, 3, {}), "Feature Count: 0");
}

namespace {

// Geometries are separated by '|', a sign that GeoJSON geometry does not use. entities and layers
// run in parallel, and a line or polygon of several parts takes one row in both for each part.
struct GdalCase {
  const char* name;
  const char* nlt;
  const char* geojson_features;
  // What our reader gives: per entity, kind and vertices (x, y, z).
  std::vector<std::pair<int, std::vector<Xyz>>> entities;
  std::vector<std::string> layers;
  std::vector<std::string> messages;
};

// Both arguments are pasted in as they are: name must need no JSON escaping and geometry must be a
// JSON object.
std::string feature(const char* name, const char* geometry) {
  return std::string("{\"type\":\"Feature\",\"properties\":{\"name\":\"") + name + "\"},\"geometry\":" + geometry + "}";
}

}  // namespace

TEST(ShpInterop, OurReaderReadsSetsWrittenByGdal) {
  const std::vector<GdalCase> cases = {
      {"points", "POINT",
       "{\"type\":\"Point\",\"coordinates\":[1.5,2.5]}|{\"type\":\"Point\",\"coordinates\":[-3,4]}",
       {{0, {{1.5, 2.5}}}, {0, {{-3, 4}}}},
       {"f0", "f1"},
       {}},
      {"multipoints", "MULTIPOINT", "{\"type\":\"MultiPoint\",\"coordinates\":[[1,1],[2,2],[3,5]]}",
       {{0, {{1, 1}, {2, 2}, {3, 5}}}},
       {"f0"},
       {}},
      {"polylines", "MULTILINESTRING",
       "{\"type\":\"LineString\",\"coordinates\":[[0,0],[1,1],[2,0]]}|"
       "{\"type\":\"MultiLineString\",\"coordinates\":[[[5,5],[6,6]],[[7,7],[8,8],[9,7]]]}",
       {{2, {{0, 0}, {1, 1}, {2, 0}}}, {2, {{5, 5}, {6, 6}}}, {2, {{7, 7}, {8, 8}, {9, 7}}}},
       {"f0", "f1", "f1"},
       {}},
      {"polygon", "POLYGON",
       "{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[2,2],[2,4],[4,4],[4,2],[2,2]]]}",
       // The shapefile stores the outer ring clockwise and the hole counter-clockwise.
       {{2, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {2, {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}}},
       {"f0", "f0"},
       {}},
      {"linez", "LINESTRINGZ", "{\"type\":\"LineString\",\"coordinates\":[[0,0,1.5],[1,1,2.5],[2,0,3.25]]}",
       {{2, {{0, 0, 1.5}, {1, 1, 2.5}, {2, 0, 3.25}}}},
       {"f0"},
       {}},
      {"polygonz", "POLYGONZ",
       "{\"type\":\"Polygon\",\"coordinates\":[[[0,0,7],[0,5,8],[5,5,9],[0,0,7]]]}",
       {{2, {{0, 0, 7}, {0, 5, 8}, {5, 5, 9}, {0, 0, 7}}}},
       {"f0"},
       {}},
      {"pointz", "POINTZ", "{\"type\":\"Point\",\"coordinates\":[1,2,3]}", {{0, {{1, 2, 3}}}}, {"f0"}, {}},
      {"multipointz", "MULTIPOINTZ", "{\"type\":\"MultiPoint\",\"coordinates\":[[1,2,3],[4,5,6]]}",
       {{0, {{1, 2, 3}, {4, 5, 6}}}}, {"f0"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string features, geometries = c.geojson_features;
    int n = 0;
    // For A|B the first turn takes A and moves start past the bar; the second finds no bar, takes
    // the rest and leaves.
    for (std::size_t start = 0; start <= geometries.size();) {
      const std::size_t bar = geometries.find('|', start);
      const std::string geometry = geometries.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (!features.empty()) features += ",";
      // The running number becomes the name f0, f1 and so on, which the reader then gives back as
      // the layer.
      features += feature(("f" + std::to_string(n++)).c_str(), geometry.c_str());
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    const std::string source = dir.write("in.geojson", "{\"type\":\"FeatureCollection\",\"features\":[" + features + "]}");
    // -nlt fixes the shape type, so that a case tests the type it is named for whatever GDAL would
    // pick from the source.
    const Output made = run(dir, "ogr2ogr -f 'ESRI Shapefile' " + quoted(dir.file("gdal.shp")) + " " + quoted(source) +
                                     " -nlt " + c.nlt);
    ASSERT_EQ(made.status, 0) << made.err;

    ShpServices services;
    services.layer_field = "name";
    ShapefileReader reader(services);
    reader.set_filename(dir.file("gdal.shp"));
    const std::vector<Entity> got = read_until_eof(reader);
    // Fatal, because the loop indexes got and c.entities together.
    ASSERT_EQ(got.size(), c.entities.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const auto& [type, vertices] = c.entities[i];
      EXPECT_EQ(got[i].last_vertex() + 1, static_cast<int>(vertices.size())) << i;
      if (type >= 0) {
        EXPECT_EQ(got[i].kind, type) << i;
      }
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        const int at = static_cast<int>(v);
        EXPECT_EQ(got[i].x(at), vertices[v].x) << i << "," << v;
        EXPECT_EQ(got[i].y(at), vertices[v].y) << i << "," << v;
        // The reader keeps z in single precision, so the expected value is narrowed too; x and y
        // must match as doubles.
        EXPECT_EQ(got[i].z(at), static_cast<float>(vertices[v].z)) << i << "," << v;
      }
      EXPECT_EQ(got[i].layer, c.layers[i]) << i;
    }
    EXPECT_EQ(message_texts(services), c.messages);
  }
}

// The projection file: what we write for a known system is what ogr2ogr -a_srs writes for it, byte
// for byte, and ogrinfo reports the same system of both; ours is read back as the input's system.
TEST(ShpInterop, ProjectionFilesMatchThoseOfOgr2ogr) {
  for (const char* system : {"EPSG:32615", "EPSG:26915", "EPSG:4267", "EPSG:4326"}) {
    SCOPED_TRACE(system);
    TempDir dir;
    ShpServices services;
    ShapefileWriter writer(services);
    writer.set_filename(dir.file("ours.shp"));
    writer.set_coordinate_system(CoordinateSystem::from_text(system));
    // The same vertices serve the systems in degrees too: the shapes are not compared here, just
    // the projection.
    Entity line = make_entity(2, {{500000, 4000000}, {500100, 4000100}}, "Road", "1000001");
    writer.write(line);
    writer.finish();

    // -a_srs assigns the system without transforming coordinates. ogr2ogr takes the new file
    // before the source.
    const Output assigned = run(dir, std::string("ogr2ogr -a_srs ") + system + " " + quoted(dir.file("gdal.shp")) + " " +
                                         quoted(dir.file("ours.shp")));
    ASSERT_EQ(assigned.status, 0) << assigned.err;
    EXPECT_EQ(read_file_bytes(dir.file("ours.prj")), read_file_bytes(dir.file("gdal.prj")));
    auto system_of = [&](const char* file) {
      const std::string info = run(dir, "ogrinfo -ro -so -al " + quoted(dir.file(file))).out;
      const std::size_t from = info.find("Layer SRS WKT:"), to = info.find("Data axis to CRS axis mapping");
      // Without both marks there is no range to cut, so the whole report is returned and shows in
      // the failure.
      if (from == std::string::npos || to == std::string::npos) return "no system in: " + info;
      return info.substr(from, to - from);
    };
    EXPECT_EQ(system_of("ours.shp"), system_of("gdal.shp"));
    // system + 5 steps over "EPSG:", leaving 4326 of EPSG:4326.
    expect_contains(system_of("ours.shp"), std::string("ID[\"EPSG\",") + (system + 5) + "]]");

    ShapefileReader reader(services);
    reader.set_filename(dir.file("ours.shp"));
    // Compared as systems, because the file holds a full description and not the short EPSG text.
    EXPECT_TRUE(CoordinateSystem::from_text(reader.coordinate_system()).same_as(CoordinateSystem::from_text(system)));
  }
}

TEST(ShpInterop, ASetWithoutAKnownSystemLeavesNoProjectionFile) {
  TempDir dir;
  // This file is there before writing. Left in place it would give the new shapes a system they do
  // not have.
  write_file_bytes(dir.file("map.prj"), "PROJCS[\"left from before\"]");
  write_shapefile_set(dir, "map", 3, {make_entity(2, {{0, 0}, {1, 1}})});
  EXPECT_FALSE(std::filesystem::exists(dir.file("map.prj")));
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(dir.file("map.shp"));
  EXPECT_EQ(reader.coordinate_system(), "");
}
