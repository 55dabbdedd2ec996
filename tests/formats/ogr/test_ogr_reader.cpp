// The GIS reader on data sets written by hand, by GDAL and by our writer: geometries taken apart,
// layers and labels from the chosen fields, texts from fields and styles, the layers to read, the
// system and the errors.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/ogr/OgrTestSupport.h"
#include "util/Error.h"

namespace quillon::test {
namespace {

using Vertices = std::vector<std::pair<double, double>>;

// Both arguments are pasted in as raw JSON, so they must be valid JSON themselves; the geometry
// "null" makes a feature without a geometry.
std::string feature(const std::string& geometry, const std::string& properties = "{}") {
  return "{\"type\": \"Feature\", \"properties\": " + properties + ", \"geometry\": " + geometry + "}";
}

// The name "shapes" matters: GDAL takes it as the layer's name, and the tests expect it as the
// layer of the entities.
std::string collection(const std::vector<std::string>& features) {
  std::string text = "{\"type\": \"FeatureCollection\", \"name\": \"shapes\", \"features\": [";
  // The comma goes before each feature but the first, so the list has no trailing comma, which
  // JSON does not allow.
  for (std::size_t i = 0; i < features.size(); ++i) text += (i ? ",\n" : "\n") + features[i];
  return text + "\n]}\n";
}

TEST(OgrReader, GeometriesComeApartIntoEntities) {
  TempDir dir;
  const std::string path = dir.write(
      "shapes.geojson",
      collection({feature(R"({"type": "Point", "coordinates": [1.5, 2.5]})"),
                  feature(R"({"type": "MultiPoint", "coordinates": [[1, 1], [2, 2], [3, 3]]})"),
                  feature(R"({"type": "MultiLineString", "coordinates": [[[0, 0], [1, 1]], [[5, 5], [6, 7], [8, 8]]]})"),
                  feature(R"({"type": "Polygon", "coordinates": [[[0, 0], [10, 0], [10, 10], [0, 0]],
                                                                 [[2, 1], [8, 1], [8, 7], [2, 1]]]})"),
                  feature("null"),
                  feature(R"({"type": "GeometryCollection", "geometries": [
                              {"type": "Point", "coordinates": [9, 9]},
                              {"type": "LineString", "coordinates": [[0, 9], [9, 0]]}]})"),
                  feature(R"({"type": "Point", "coordinates": [4, 5, 6.5]})")}));
  GisServices services;
  const std::vector<Entity> entities = read_gis(services, path);
  // Seven features give nine entities. The MultiPoint stays one entity with three vertices, while
  // the parts of a MultiLineString, the rings of a polygon and the members of a collection become
  // entities of their own. The null geometry gives nothing, not an empty entity. Rings are marked
  // closed and also keep their repeated last vertex.
  struct Expected {
    std::uint8_t kind;
    Vertices vertices;
    bool closed;
  } expected[] = {
      {kind::Points, {{1.5, 2.5}}, false},
      {kind::Points, {{1, 1}, {2, 2}, {3, 3}}, false},
      {kind::Polyline, {{0, 0}, {1, 1}}, false},
      {kind::Polyline, {{5, 5}, {6, 7}, {8, 8}}, false},
      {kind::Polyline, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true},
      {kind::Polyline, {{2, 1}, {8, 1}, {8, 7}, {2, 1}}, true},
      {kind::Points, {{9, 9}}, false},
      {kind::Polyline, {{0, 9}, {9, 0}}, false},
      {kind::Points, {{4, 5}}, false},
  };
  ASSERT_EQ(entities.size(), std::size(expected));
  for (std::size_t i = 0; i < entities.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entities[i].kind, expected[i].kind);
    EXPECT_EQ(vertices_of(entities[i]), expected[i].vertices);
    EXPECT_EQ(entities[i].closed != 0, expected[i].closed);
    EXPECT_EQ(entities[i].layer, "shapes");  // the GDAL layer's name
  }
  // The third coordinate is not part of the table above, which compares x and y; 6.5 is exact in
  // single precision, so equality is fair.
  EXPECT_EQ(entities.back().z(0), 6.5f);
  EXPECT_EQ(entities.front().last_z(), -1);  // a flat geometry brings no z
}

TEST(OgrReader, CurvesComeAsTheirLinearForm) {
  TempDir dir;
  // GDAL's CSV driver takes the geometry from the column named WKT, which allows a curve that
  // GeoJSON has no type for.
  const std::string path = dir.write("curves.csv", "WKT,name\n\"CIRCULARSTRING (0 0,1 1,2 0)\",arc\n");
  GisServices services;
  const std::vector<Entity> entities = read_gis(services, path);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].kind, kind::Polyline);
  // This is the check that the curve was really divided. The three given points lie on the circle
  // themselves, so a reader that passed them on as vertices would satisfy the distance check
  // below.
  ASSERT_GT(entities[0].last_vertex(), 10);
  EXPECT_DOUBLE_EQ(entities[0].x(0), 0);
  EXPECT_DOUBLE_EQ(entities[0].x(entities[0].last_vertex()), 2);
  // Every vertex on the circle through the three points: centre (1, 0), radius 1.
  for (std::int32_t i = 0; i <= entities[0].last_vertex(); ++i)
    EXPECT_NEAR(std::hypot(entities[0].x(i) - 1, entities[0].y(i)), 1, 1e-9) << i;
}

// OIL occurs twice and GAS between the two, so that a list of distinct layers differs from the
// layers of the entities; the line has its centre away from its vertices.
const std::string kWells = collection(
    {feature(R"({"type": "Point", "coordinates": [1, 2]})", R"({"status": "OIL", "name": "Well 1"})"),
     feature(R"({"type": "LineString", "coordinates": [[0, 0], [4, 2]]})", R"({"status": "GAS", "name": "Pipe"})"),
     feature(R"({"type": "Point", "coordinates": [3, 4]})", R"({"status": "OIL", "name": "Well 2"})")});

TEST(OgrReader, TheLayerIsTheGdalLayersNameUnlessAFieldIsChosen) {
  TempDir dir;
  const std::string path = dir.write("wells.geojson", kWells);
  GisServices services;
  OgrReader reader(services);
  reader.set_filename(path);
  // The first choice stands for the GDAL layer's name, the fields follow.
  EXPECT_EQ(reader.field_selection().field_names(), (std::vector<std::string>{kLayerNameChoice, "status", "name"}));
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"shapes"}));
  for (const Entity& e : read_until_eof(reader)) EXPECT_EQ(e.layer, "shapes");

  // The changed answer takes effect when the file is set again, which also puts the reader back at
  // the first feature after the full read above.
  services.layer_field = "status";
  reader.set_filename(path);
  // The list holds distinct values in order of first use, while the entities below give OIL, GAS,
  // OIL.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"OIL", "GAS"}));
  std::vector<std::string> layers;
  for (const Entity& e : read_until_eof(reader)) layers.push_back(e.layer);
  EXPECT_EQ(layers, (std::vector<std::string>{"OIL", "GAS", "OIL"}));
}

TEST(OgrReader, AChosenTextFieldLabelsEveryFeatureAtItsCentre) {
  TempDir dir;
  const std::string path = dir.write("wells.geojson", kWells);
  GisServices services;
  services.text_field = "name";
  const std::vector<Entity> entities = read_gis(services, path);
  // Three features, and for each its geometry followed directly by its label, so labels stand at
  // the odd indexes.
  ASSERT_EQ(entities.size(), 6u);
  const char* texts[] = {"Well 1", "Pipe", "Well 2"};
  // The line from (0, 0) to (4, 2) is labelled at its middle, (2, 1); a point is its own centre.
  const Vertices centres[] = {{{1, 2}}, {{2, 1}}, {{3, 4}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    const Entity& label = entities[2 * i + 1];
    EXPECT_NE(entities[2 * i].kind, kind::Text);
    EXPECT_EQ(label.kind, kind::Text);
    EXPECT_EQ(label.text, texts[i]);
    EXPECT_EQ(vertices_of(label), centres[i]);
    // The data set gives neither size nor justification nor units, so these three are the reader's
    // own values for labels made from a field.
    EXPECT_EQ(label.text_size, 1000);
    EXPECT_EQ(label.justification, 0x21);
    EXPECT_EQ(label.text_units, "M");
  }
}

TEST(OgrReader, TextsComeBackFromOurFieldsAndFromLabelStyles) {
  TempDir dir;
  GisServices services;
  Entity text = make_entity(kind::Text, {{10.5, 20.25}}, "Labels");
  text.text = "Well 7";
  text.text_size = 12;
  text.text_angle = 37.5;
  text.justification = 0x32;
  // Pure green is the same number with red or with blue in the low byte, so this test does not
  // show the byte order; the next one does.
  text.rgb = 0x00FF00;
  write_gis(services, "GPKG", dir.file("ours.gpkg"), {text});
  const std::vector<Entity> ours = read_gis(services, dir.file("ours.gpkg"));
  // One entity, not two: a text that we wrote comes back as a text, without a point beside it.
  ASSERT_EQ(ours.size(), 1u);
  EXPECT_EQ(ours[0].kind, kind::Text);
  EXPECT_EQ(ours[0].text, "Well 7");
  EXPECT_EQ(ours[0].text_size, 12);
  EXPECT_EQ(ours[0].text_angle, 37.5);
  EXPECT_EQ(ours[0].justification, 0x32);
  EXPECT_EQ(ours[0].rgb, 0x00FF00);
  EXPECT_EQ(ours[0].layer, "Labels");

  // GDAL's own DXF reader gives a DXF text as a point with a LABEL style: text, size, angle,
  // anchor and colour.
  const std::vector<Entity> from_dxf =
      read_gis(services, existing_file(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf"), "DXF");
  const Entity* label = nullptr;
  // Keeps the last text found. The pointer leads into from_dxf, which must therefore outlive it
  // unchanged.
  for (const Entity& e : from_dxf)
    if (e.kind == kind::Text) label = &e;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Well A");
  EXPECT_EQ(vertices_of(*label), (Vertices{{5, 6}}));
  EXPECT_EQ(label->text_angle, 45);
  // A half is rounded up here; rounding halves to the even number would give 2.
  EXPECT_EQ(label->text_size, 3);  // 2.5 rounded to the nearest whole number
  EXPECT_EQ(label->justification, 0x21);
  EXPECT_EQ(label->rgb, 0x00FF00);
}

TEST(OgrReader, ColoursComeFromOurFieldElseFromTheStyle) {
  TempDir dir;
  const std::string path =
      dir.write("colours.geojson",
                collection({feature(R"({"type": "Point", "coordinates": [1, 1]})",
                                    R"j({"colour": "#0000ff", "OGR_STYLE": "PEN(c:#ff0000)"})j"),
                            feature(R"({"type": "Point", "coordinates": [2, 2]})", R"j({"OGR_STYLE": "PEN(c:#ff0000)"})j"),
                            feature(R"({"type": "Point", "coordinates": [3, 3]})",
                                    R"j({"OGR_STYLE": "BRUSH(fc:#00ff00)"})j"),
                            feature(R"({"type": "Point", "coordinates": [4, 4]})")}));
  GisServices services;
  const std::vector<Entity> entities = read_gis(services, path);
  ASSERT_EQ(entities.size(), 4u);
  // The text form puts red first but the number keeps red in the low byte, so #0000ff becomes
  // 0xFF0000. The feature also has a red pen, so this shows that the field wins over the style.
  EXPECT_EQ(entities[0].rgb, 0xFF0000);  // blue: 65536 * 255
  EXPECT_EQ(entities[1].rgb, 0x0000FF);  // red
  EXPECT_EQ(entities[2].rgb, 0x00FF00);
  // With neither field nor style the value stays 0.
  EXPECT_EQ(entities[3].rgb, 0);
  // The nearest DXF colour numbers: blue 5, red 1, green 3.
  EXPECT_EQ(entities[0].colour_index, 5);
  EXPECT_EQ(entities[1].colour_index, 1);
  EXPECT_EQ(entities[2].colour_index, 3);
}

// GDAL keeps the last value of a style parameter named twice and loses the memory of the first
// (GDAL 3.6, found by fuzz_geojson): such a style tool is left out, and the others of the style
// still count. A comma or a parameter name inside quotes is part of a value.
TEST(OgrReader, AStyleToolThatNamesAParameterTwiceIsLeftOut) {
  GisServices services;
  const std::vector<Entity> entities = read_gis(services, existing_file(std::string(QUILLON_FIXTURES_DIR) + "/ogr/style-parameter-twice.geojson"));
  ASSERT_EQ(entities.size(), 4u);
  // A tool left out gives no colour at all, rather than one of the two values it names.
  EXPECT_EQ(entities[0].rgb, 0);
  // The label names its text twice (in another letter case): no text, the pen's colour.
  EXPECT_EQ(entities[1].kind, kind::Points);
  // Losing the label does not lose the feature: it still comes as a point, coloured by the tool
  // that remains.
  EXPECT_EQ(entities[1].rgb, 0x00FF00);
  EXPECT_EQ(entities[2].rgb, 0);
  EXPECT_EQ(entities[3].rgb, 0xFF00FF);
}

TEST(OgrReader, ReadsTheChosenLayersOnly) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"),
            {make_entity(kind::Points, {{1, 1}}, "Roads"), make_entity(kind::Points, {{2, 2}}, "Wells"),
             make_entity(kind::Points, {{3, 3}}, "Faults")});
  services.layers = {"Faults", "Roads"};
  std::vector<std::string> layers;
  for (const Entity& e : read_gis(services, dir.file("map.gpkg"))) layers.push_back(e.layer);
  // The layers come in the order of the choice, not in that of the file, where Roads was written
  // before Faults.
  EXPECT_EQ(layers, (std::vector<std::string>{"Faults", "Roads"}));

  // An unknown name is an error and not an empty result. The message lists what the data set has,
  // in the order of the file, so the expected text depends on the order of writing above.
  services.layers = {"Nope"};
  try {
    read_gis(services, dir.file("map.gpkg"));
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::InvalidArgument);
    EXPECT_EQ(e.description(), "the data set has no layer \"Nope\" (layers: Roads, Wells, Faults)");
    EXPECT_EQ(e.where().file, dir.file("map.gpkg"));
  }
}

TEST(OgrReader, LayerMatchingCodesReachTheEntities) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"),
            {make_entity(kind::Points, {{1, 1}}, "Roads"), make_entity(kind::Points, {{2, 2}}, "Wells")});
  OgrReader reader(services);
  reader.set_filename(dir.file("map.gpkg"));
  // Codes belong to layers by position, so the order has to hold before the code added below can
  // mean Roads.
  ASSERT_EQ(reader.layers().items(), (std::vector<std::string>{"Roads", "Wells"}));
  // Added after set_filename, which fills the layer list, and before the first entity is read. The
  // second layer has no entry at its position, and its entity gets kDefaultCode.
  reader.codes().add("1000001");  // Wells is left without one
  std::vector<std::string> codes;
  for (const Entity& e : read_until_eof(reader)) codes.push_back(e.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"1000001", kDefaultCode}));
}

TEST(OgrReader, SaysTheSystemOfItsLayers) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"), {make_entity(kind::Points, {{500000, 6000000}})}, "EPSG:32615");
  OgrReader reader(services);
  reader.set_filename(dir.file("map.gpkg"));
  // Compared as systems and not as text, because one system can be written in more than one way.
  EXPECT_TRUE(CoordinateSystem::from_text(reader.coordinate_system()).same_as(CoordinateSystem::from_text("EPSG:32615")));
  // The same reader takes a second file, so a system kept over from the first would be found here.
  reader.set_filename(dir.write("none.geojson", kWells));
  EXPECT_EQ(reader.coordinate_system().find("32615"), std::string::npos);
}

TEST(OgrReader, ProgressRunsToTheEnd) {
  TempDir dir;
  GisServices services;
  OgrReader reader(services);
  reader.set_filename(dir.write("wells.geojson", kWells));
  EXPECT_EQ(reader.progress(), 0);
  Entity e;
  reader.next_entity(e);
  EXPECT_GT(reader.progress(), 0);
  while (!reader.at_end()) {
    // The one record is used again for the next entity, so it is cleared before each read, as the
    // conversion run does.
    e.clear();
    reader.next_entity(e);
  }
  // Reached when the reader is at its end, so a progress display finishes full however the
  // features divide the way there.
  EXPECT_EQ(reader.progress(), 100);
}

TEST(OgrReader, WhatGdalCannotOpenIsAnErrorNamingTheFile) {
  TempDir dir;
  GisServices services;
  OgrReader reader(services);
  Entity e;
  // Reading before a file is set must throw; it must not look like an empty data set.
  EXPECT_THROW(reader.next_entity(e), QuillonError);  // no file set
  const std::string text = dir.write("notes.txt", "not a data set\n");
  try {
    reader.set_filename(text);
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& error) {
    // The error comes from set_filename itself, before an entity is asked for, and carries the
    // path as well as the reason.
    EXPECT_EQ(error.number(), err::FileAccess);
    EXPECT_NE(error.description().find("GDAL cannot open it as a vector data set"), std::string::npos);
    EXPECT_EQ(error.where().file, text);
  }
  // A driver named for the reader opens nothing else.
  OgrReader only_kml(services, "KML");
  // The same contents open without trouble in the tests above, where no driver is named, so it is
  // the driver's name that makes this fail.
  EXPECT_THROW(only_kml.set_filename(dir.write("wells.geojson", kWells)), QuillonError);
}

}  // namespace
}  // namespace quillon::test
