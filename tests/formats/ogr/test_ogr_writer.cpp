// The GIS writer checked through what ogrinfo says of its files: each entity kind as its feature,
// the fields and styles, the layer layouts, curves, systems and errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/ogr/OgrTestSupport.h"
#include "util/Error.h"

namespace quillon::test {
namespace {

// The quotes in the text make the label style escape them. The justification 0x21 shows up as 33
// in its field and as p:5 in the style, and red in the lowest byte of rgb becomes "#ff0000".
Entity text_entity() {
  Entity e = make_entity(kind::Text, {{502750.5, 6004200.25}}, "Labels", "0810000");
  e.text = "Well \"7\"";
  e.text_size = 12;
  e.text_angle = 45;
  e.justification = 0x21;
  e.rgb = 0x0000FF;  // red
  return e;
}

// The single vertex is the centre and the angles are degrees, counted from the x axis towards the
// y axis. With radius 10, angle 0 lies at (1010, 2000) and angle 90 at (1000, 2010).
Entity arc_entity(std::uint8_t kind, float start, float end) {
  Entity e = make_entity(kind, {{1000, 2000}}, "Arcs");
  e.radius = 10;
  e.start_angle = start;
  e.end_angle = end;
  return e;
}

// One entity together with all the features it must turn into. An entity may give several: a
// Points entity of two vertices makes two POINT features.
struct KindCase {
  const char* name;
  Entity entity;
  std::vector<std::string> features;  // ogrinfo's text of each feature's geometry, in order
};

class OgrWriterKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(OgrWriterKinds, EachKindBecomesItsFeatures) {
  const KindCase& c = GetParam();
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("out.gpkg"), {c.entity});
  const std::string info = ogrinfo(dir, dir.file("out.gpkg"));
  // The line break belongs to the search, since otherwise a count of 1 would also be found in 10.
  expect_contains(info, "Feature Count: " + std::to_string(c.features.size()) + "\n");
  std::size_t at = 0;
  for (const std::string& geometry : c.features) {
    // The two spaces before and the line break after make this match a whole line, so a longer
    // geometry with the same start does not pass. The search goes on from the last match, which
    // also checks the order of the features.
    const std::size_t found = info.find("  " + geometry + "\n", at);
    ASSERT_NE(found, std::string::npos) << geometry << "\nin:\n" << info;
    at = found + geometry.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OgrWriterKinds,
    ::testing::Values(
        KindCase{"points", make_entity(kind::Points, {{1, 2}, {3.5, -4.25}}), {"POINT (1 2)", "POINT (3.5 -4.25)"}},
        KindCase{"lines", make_entity(kind::Lines, {{0, 0}, {10, 5}}), {"LINESTRING (0 0,10 5)"}},
        KindCase{"open polyline", make_entity(kind::Polyline, {{0, 0}, {1, 2}, {3, 1}}), {"LINESTRING (0 0,1 2,3 1)"}},
        KindCase{"closed figure", [] {
                   Entity e = make_entity(kind::Polyline, {{0, 0}, {4, 0}, {4, 4}});
                   // Here 255 and in the next case 1: any value other than zero closes the figure.
                   // The entity has three vertices and the ring four, because the writer adds the
                   // start again.
                   e.closed = 255;
                   return e;
                 }(),
                 {"POLYGON ((0 0,4 0,4 4,0 0))"}},
        KindCase{"closed figure that repeats its start", [] {
                   Entity e = make_entity(kind::Polyline, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
                   // The last vertex already equals the first, so the ring must stay at four
                   // points and not get a fifth.
                   e.closed = 1;
                   return e;
                 }(),
                 {"POLYGON ((0 0,4 0,4 4,0 0))"}},
        KindCase{"closed two vertices", [] {
                   Entity e = make_entity(kind::Polyline, {{0, 0}, {4, 0}});
                   // Two vertices enclose no area, so the closed flag is dropped and a line is
                   // written.
                   e.closed = 1;
                   return e;
                 }(),
                 {"LINESTRING (0 0,4 0)"}},
        KindCase{"one vertex", make_entity(kind::Polyline, {{7, 8}}), {"POINT (7 8)"}},
        KindCase{"text", text_entity(), {"POINT (502750.5 6004200.25)"}},
        KindCase{"three dimensions", [] {
                   Entity e;
                   e.kind = kind::Polyline;
                   // Heights given with the vertices are what turn the geometry into its Z form;
                   // the flat entities of the other cases stay without it.
                   e.add_vertex(0, 0, 1.5);
                   e.add_vertex(1, 1, 2.5);
                   return e;
                 }(),
                 {"LINESTRING Z (0 0 1.5,1 1 2.5)"}},
        // Ten degrees a step, the end angle added once more (ogrinfo writes the sines' rounding as "2005.0").
        KindCase{"arc", arc_entity(kind::Arc, 0, 90),
                 {"LINESTRING (1010 2000,1009.84807753012 2001.73648177667,1009.39692620786 2003.42020143326,"
                  "1008.66025403784 2005.0,1007.66044443119 2006.42787609687,1006.42787609687 2007.66044443119,"
                  "1005.0 2008.66025403784,1003.42020143326 2009.39692620786,1001.73648177667 2009.84807753012,"
                  "1000 2010,1000 2010)"}}),
    [](const auto& info) {
      // GoogleTest accepts no spaces in the names of parameterised tests, so "closed figure"
      // becomes "closed_figure". The cast matters because std::isalnum is undefined for negative
      // char values.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(OgrWriter, EveryFeatureCarriesItsFieldsAndStyle) {
  TempDir dir;
  GisServices services;
  Entity line = make_entity(kind::Polyline, {{0, 0}, {1, 1}}, "Roads", "1000001");
  line.rgb = 0x123456;  // blue 0x12, green 0x34, red 0x56
  write_gis(services, "GPKG", dir.file("out.gpkg"), {line, text_entity()}, {}, {});
  const std::string info = ogrinfo(dir, dir.file("out.gpkg"));
  for (const char* field : {"layer: String", "code: String", "colour: String", "text: String", "text_size: Integer",
                            "text_angle: Real", "justification: Integer", "OGR_STYLE: String"})
    expect_contains(info, field);
  // The lines are searched as one block, which proves that the values belong to the same feature
  // and stand in this order. 0x123456 is written as #563412, red first. A line has no text, so its
  // four text fields are null and not empty or zero.
  expect_contains(info, "  layer (String) = Roads\n  code (String) = 1000001\n  colour (String) = #563412\n"
                        "  text (String) = (null)\n  text_size (Integer) = (null)\n  text_angle (Real) = (null)\n"
                        "  justification (Integer) = (null)\n  OGR_STYLE (String) = PEN(c:#563412)\n");
  // The text in a field and in its label; the quotes inside the label escaped.
  expect_contains(info, "  layer (String) = Labels\n  code (String) = 0810000\n  colour (String) = #ff0000\n"
                        "  text (String) = Well \"7\"\n  text_size (Integer) = 12\n  text_angle (Real) = 45\n"
                        "  justification (Integer) = 33\n"
                        "  OGR_STYLE (String) = LABEL(t:\"Well \\\"7\\\"\",s:12g,a:45,c:#ff0000,p:5)\n");
}

// The missing field alone could also mean that the style was lost, so the KML is read as well to
// see that the style arrived. Red with full opacity is ff0000ff there: alpha ff, blue 00, green
// 00, red ff.
TEST(OgrWriter, DriversThatKeepStylesGetThemWithTheFeatureAndNoStyleField) {
  TempDir dir;
  GisServices services;
  write_gis(services, "LIBKML", dir.file("out.kml"), {text_entity()}, "EPSG:4326");
  const std::string info = ogrinfo(dir, dir.file("out.kml"));
  EXPECT_EQ(info.find("OGR_STYLE"), std::string::npos) << info;
  const std::string kml = read_file_bytes(dir.file("out.kml"));
  expect_contains(kml, "<LabelStyle>");
  expect_contains(kml, "<color>ff0000ff</color>");  // KML colours are aabbggrr
}

TEST(OgrWriter, LayersFollowTheDriverOrTheChoice) {
  // Roads comes twice with Wells in between, so the writer has to return to a layer it has already
  // begun.
  const std::vector<Entity> entities = {make_entity(kind::Polyline, {{0, 0}, {1, 1}}, "Roads"),
                                        make_entity(kind::Points, {{5, 5}}, "Wells"),
                                        make_entity(kind::Polyline, {{2, 2}, {3, 3}}, "Roads")};
  // A single layer takes its name from the file, map.gpkg giving "map". For FlatGeobuf the path
  // decides: without an extension it is a folder with a layer for each entity layer, with .fgb it
  // is one file with one layer.
  struct Case {
    const char* name;
    const char* driver;
    const char* output;
    GisLayerLayout layout;
    std::vector<std::string> layers;  // ogrinfo's list, "name (type)" cut to the name
  } cases[] = {
      {"GeoPackage holds several", "GPKG", "map.gpkg", GisLayerLayout::DriverDefault, {"Roads", "Wells"}},
      {"GeoPackage as one", "GPKG", "map.gpkg", GisLayerLayout::Single, {"map"}},
      {"GeoJSON holds one", "GeoJSON", "map.geojson", GisLayerLayout::DriverDefault, {"map"}},
      {"FlatGeobuf folder", "FlatGeobuf", "folder", GisLayerLayout::DriverDefault, {"Roads", "Wells"}},
      {"FlatGeobuf file", "FlatGeobuf", "map.fgb", GisLayerLayout::DriverDefault, {"map"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a folder of its own, since two of them write map.gpkg.
    TempDir dir;
    GisServices services;
    services.output.layout = c.layout;
    write_gis(services, c.driver, dir.file(c.output), entities);
    const std::string list = ogrinfo(dir, dir.file(c.output), "-ro -q");
    std::vector<std::string> names;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      // From a line such as "1: Roads (Line String)" the part between ": " and " (" is kept: the
      // colon is at 1 and the bracket's space at 8, so 5 characters from position 3 give "Roads".
      names.push_back(line.substr(colon + 2, line.find(" (") - colon - 2));
    }
    // The order in which a folder's layers are listed is not part of what is tested, so the names
    // are sorted. The expected lists have to be written in sorted order too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.layers) << list;
    // Every feature whatever the layout, each with its entity layer in the layer field.
    const std::string info = ogrinfo(dir, dir.file(c.output));
    EXPECT_EQ(count_of(info, "layer (String) = Roads"), 2u);
    EXPECT_EQ(count_of(info, "layer (String) = Wells"), 1u);
  }
}

// Table names in SQLite ignore case, so "ROAD" cannot stand beside "Road" and is given a suffix.
// The layer field keeps the entity's own spelling, and the third entity goes back to the first
// layer instead of opening another.
TEST(OgrWriter, LayerNamesThatOnlyDifferInCaseStayApartInAGeoPackage) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"),
            {make_entity(kind::Points, {{1, 1}}, "Road"), make_entity(kind::Points, {{2, 2}}, "ROAD"),
             make_entity(kind::Points, {{3, 3}}, "Road")});
  const std::string info = ogrinfo(dir, dir.file("map.gpkg"));
  expect_contains(info, "Layer name: Road\n");
  expect_contains(info, "Layer name: ROAD_2\n");
  EXPECT_EQ(count_of(info, "layer (String) = Road\n"), 2u);
  EXPECT_EQ(count_of(info, "layer (String) = ROAD\n"), 1u);
}

// A curve is written with three points. The arc's middle one lies at 45 degrees: 10 * cos 45 =
// 7.07106781187, added to the centre on both axes. The circle goes from its start to the opposite
// point (990, 2000) and back to the start.
TEST(OgrWriter, CurvesWhereAskedAndTheDriverKeepsThem) {
  struct Case {
    const char* driver;
    const char* output;
    std::string arc, circle;  // the start of each geometry as ogrinfo writes it
  } cases[] = {
      {"GPKG", "curves.gpkg", "CIRCULARSTRING (1010 2000,1007.07106781187 2007.07106781187,1000 2010)",
       "CIRCULARSTRING (1010 2000,990 2000,1010 2000)"},
      // GeoJSON keeps no curves: the 10-degree polylines.
      {"GeoJSON", "curves.geojson", "LINESTRING (1010 2000,1009.84807753012 2001.73648177667,",
       "LINESTRING (1010 2000,1009.84807753012 2001.73648177667,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    TempDir dir;
    GisServices services;
    services.output.curves = true;
    write_gis(services, c.driver, dir.file(c.output), {arc_entity(kind::Arc, 0, 90), arc_entity(kind::Circle, 0, 0)});
    const std::string info = ogrinfo(dir, dir.file(c.output));
    expect_contains(info, "  " + c.arc);
    expect_contains(info, "  " + c.circle);
  }
}

TEST(OgrWriter, LayersCarryTheSystem) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"), {make_entity(kind::Points, {{500000, 6000000}})}, "EPSG:32615");
  // This is how an EPSG code ends a WKT 2 definition. The second bracket closes the element the
  // code belongs to.
  expect_contains(ogrinfo(dir, dir.file("map.gpkg")), "ID[\"EPSG\",32615]]");
}

// The byte e9 alone is not valid UTF-8, so the first name is taken as Latin-1 and recoded to c3
// a9. The second name is valid UTF-8 already and must come through unchanged, not encoded twice.
TEST(OgrWriter, TextsReachGdalAsUtf8) {
  TempDir dir;
  GisServices services;
  Entity latin1 = make_entity(kind::Points, {{1, 1}}, "caf\xe9");
  // The literal is split because a hex escape takes every hex digit that follows, and the letter e
  // would become part of it.
  Entity utf8 = make_entity(kind::Points, {{2, 2}}, "Stra\xc3\x9f" "e");
  write_gis(services, "GeoJSON", dir.file("map.geojson"), {latin1, utf8});
  const std::string json = read_file_bytes(dir.file("map.geojson"));
  expect_contains(json, "\"layer\": \"caf\xc3\xa9\"");
  expect_contains(json, "\"layer\": \"Stra\xc3\x9f" "e\"");
}

// The two writes use different layer names, so a second layer added to the old file would be told
// apart from a file that was replaced.
TEST(OgrWriter, AFileOfTheNameIsReplaced) {
  TempDir dir;
  GisServices services;
  write_gis(services, "GPKG", dir.file("map.gpkg"), {make_entity(kind::Points, {{1, 1}}, "First")});
  write_gis(services, "GPKG", dir.file("map.gpkg"), {make_entity(kind::Points, {{2, 2}}, "Second")});
  const std::string info = ogrinfo(dir, dir.file("map.gpkg"));
  EXPECT_EQ(info.find("First"), std::string::npos) << info;
  expect_contains(info, "Layer name: Second");
}

// In each of these cases set_filename must fail, before any entity is handed over, and the error
// must name the output's path. Only a part of the message is compared.
TEST(OgrWriter, WhatCannotBeWrittenIsAnErrorNamingItsCause) {
  struct Case {
    const char* name;
    const char* driver;
    std::string output;  // inside the test folder
    GisLayerLayout layout;
    int number;
    const char* message;
  } cases[] = {
      {"no such driver", "Nope", "out.x", GisLayerLayout::DriverDefault, err::InvalidArgument,
       "GDAL has no vector driver \"Nope\""},
      {"a driver that only reads", "ESRIJSON", "out.json", GisLayerLayout::DriverDefault, err::InvalidArgument,
       "GDAL's driver \"ESRIJSON\" reads but cannot create files"},
      {"a folder that is not there", "GPKG", "missing/out.gpkg", GisLayerLayout::DriverDefault, err::FileAccess,
       "GDAL's driver \"GPKG\" cannot create the data set"},
      {"layers per entity layer in one GeoJSON file", "GeoJSON", "out.geojson", GisLayerLayout::PerLayer,
       err::InvalidArgument, "writes one layer to a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GisServices services;
    services.output.layout = c.layout;
    OgrWriter writer(services, c.driver);
    try {
      writer.set_filename(dir.file(c.output));
      ADD_FAILURE() << "no error";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
      EXPECT_EQ(e.where().file, dir.file(c.output));
    }
  }
  GisServices services;
  // This writer never gets a file name, so the first write has to fail, and with an error number
  // of its own.
  OgrWriter unopened(services, "GPKG");
  Entity e = make_entity(kind::Points, {{1, 1}});
  try {
    unopened.write(e);
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& error) {
    EXPECT_EQ(error.number(), err::FileNameNotEntered);
  }
}

// Three cases: a file with nothing written to it, a folder the writer made itself, and a folder
// that was there before with a file of someone else's in it. What the writer made has to go, and
// the other file has to stay.
TEST(OgrWriter, DiscardedOutputsGoButAFolderThatWasThereStays) {
  TempDir dir;
  GisServices services;
  {
    OgrWriter writer(services, "GPKG");
    writer.set_filename(dir.file("map.gpkg"));
    writer.discard();
    // The writer is still alive here, so the file must be removed by discard itself and not only
    // when the writer is destroyed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("map.gpkg")));
  }
  {
    OgrWriter writer(services, "FlatGeobuf");
    writer.set_filename(dir.file("made"));
    Entity e = make_entity(kind::Points, {{1, 1}}, "Wells");
    // With an entity written, the folder holds output of its own, and discard has to remove that
    // along with the folder.
    writer.write(e);
    writer.discard();
    EXPECT_FALSE(std::filesystem::exists(dir.file("made")));
  }
  std::filesystem::create_directory(dir.file("theirs"));
  const std::string kept = dir.write("theirs/notes.txt", "not ours\n");
  // GDAL's Shapefile driver writes into a folder that is there (FlatGeobuf's wants a new one).
  OgrWriter writer(services, "ESRI Shapefile");
  writer.set_filename(dir.file("theirs"));
  writer.discard();
  // Reading the file back proves both things at once, that the folder is still there and that its
  // content was not touched.
  EXPECT_EQ(read_file_bytes(kept), "not ours\n");
}

}  // namespace
}  // namespace quillon::test
