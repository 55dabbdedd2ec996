/*
 * Small Shapefiles are built in a temporary folder, read back through ESRIInFilt, and the
 * entities, counters and messages compared with hand-worked values. set_filename opens the file
 * and its siblings and collects the layers, so set_Layered(false) has to come before it and
 * Codes() is filled after it. GetNextEntity or ReadUntilEof then pulls the entities out.
 * ShpServices stands between reader and user: it supplies the chosen fields and records messages
 * and unloads. Broken input is expected to end in a QuillonError that names the file at fault.
 */
#include <gtest/gtest.h>

#include "ShpTestFiles.h"
#include "core/ConversionRun.h"
#include "formats/shp/ESRIInFilt.h"
#include "formats/shp/register_shp.h"
#include "util/Error.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// PointCount() is the index of the last vertex, not a count: -1 for an empty entity, 2 for three
// vertices. That is why the loop runs up to and including it, and why an empty entity gives an
// empty list.
std::vector<std::pair<double, double>> vertices(const tEntity& e) {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i <= e.PointCount(); ++i) v.emplace_back(e.x(i), e.Y(i));
  return v;
}

using Pairs = std::vector<std::pair<double, double>>;

}  // namespace

TEST(ShpReader, PolylinesTakeTheirLayersFromTheChosenField) {
  TempDir dir;
  ShpBuilder b;
  // The first argument is the shape type of the file format: 3 is a polyline, 5 a polygon, 13 and
  // 15 the same two with Z.
  b.Poly(3, {{{0, 0}, {1, 1}}});
  b.Poly(3, {{{2, 2}, {3, 3}, {4, 2}}});
  b.Poly(3, {{{5, 5}, {6, 6}}});
  const std::string path = b.Write(dir, "roads");
  // Rows pair with shapes by position. "Road" stands in rows 1 and 3 but must give a single layer,
  // so three records make two layers.
  dir.write("roads.dbf", MakeDbf({{"ID", 4}, {"KIND", 10}}, {{"1", "Road"}, {"2", "Track"}, {"3", "Road"}}));
  ShpServices services;
  services.layer_field = "KIND";
  ESRIInFilt reader(services);
  reader.set_filename(path);
  EXPECT_EQ(services.choose_calls, 1);
  EXPECT_EQ(reader.Layers().items(), (std::vector<std::string>{"Road", "Track"}));
  // Codes run parallel to Layers(): the first belongs to Road, the second to Track, so records 1
  // and 3 share 1000001.
  reader.Codes().Add("1000001");
  reader.Codes().Add("2000002");

  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 3u);
  const char* layers[] = {"Road", "Track", "Road"};
  const char* codes[] = {"1000001", "2000002", "1000001"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].bType, kind::Polyline);
    EXPECT_EQ(got[i].Layer, layers[i]);
    EXPECT_EQ(got[i].CDFCode, codes[i]);
    EXPECT_EQ(got[i].Closed, 0);
  }
  EXPECT_EQ(vertices(got[1]), (Pairs{{2, 2}, {3, 3}, {4, 2}}));
  // Reading to the end leaves the counter one past the last record: 4 for three records.
  EXPECT_EQ(reader.CurrEnt(), 4);
  EXPECT_DOUBLE_EQ(reader.Progress(), 100);
}

TEST(ShpReader, LayerWithoutCodeGetsTheDefault) {
  TempDir dir;
  ShpBuilder b;
  b.Point(1, 2);
  b.Point(3, 4);
  const std::string path = b.Write(dir, "p");
  dir.write("p.dbf", MakeDbf({{"NAME", 6}}, {{"A"}, {"B"}}));
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_filename(path);
  reader.Codes().Add("1111111");  // only layer A has a code
  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].bType, kind::Points);
  EXPECT_EQ(vertices(got[0]), (Pairs{{1, 2}}));
  EXPECT_EQ(got[0].CDFCode, "1111111");
  EXPECT_EQ(got[1].Layer, "B");
  // Layer B is second in the list while the code list has one entry, so the default code takes its
  // place.
  EXPECT_EQ(got[1].CDFCode, "0900000");
}

TEST(ShpReader, PolygonWithTwoRingsGivesTwoEntities) {
  TempDir dir;
  ShpBuilder b;
  // One record with two rings has to come out as two entities. CurrEnt counts records, so it stays
  // at 1 while the rings are handed out and moves to 2 with the point that follows.
  b.Poly(5, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 2}}});
  b.Point(7, 7);
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "poly"));
  tEntity first, second, third;
  reader.GetNextEntity(first);
  EXPECT_EQ(reader.CurrEnt(), 1);
  reader.GetNextEntity(second);
  EXPECT_EQ(reader.CurrEnt(), 1);
  reader.GetNextEntity(third);
  EXPECT_EQ(reader.CurrEnt(), 2);
  EXPECT_EQ(vertices(first), (Pairs{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_EQ(vertices(second), (Pairs{{2, 2}, {4, 2}, {4, 4}, {2, 2}}));
  // With layering off no table is needed and the entities go to layer "0".
  EXPECT_EQ(first.Layer, "0");
  EXPECT_EQ(second.bType, kind::Polyline);
  EXPECT_EQ(vertices(third), (Pairs{{7, 7}}));
}

TEST(ShpReader, NullRecordsAreSkipped) {
  TempDir dir;
  ShpBuilder b;
  // Null records give no entity but keep their numbers: the two points are records 2 and 5, which
  // is what CurrEnt must show.
  b.Null();
  b.Point(1, 1);
  b.Null();
  b.Null();
  b.Point(2, 2);
  b.Null();
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "n"));
  tEntity e;
  reader.GetNextEntity(e);
  EXPECT_EQ(vertices(e), (Pairs{{1, 1}}));
  EXPECT_EQ(reader.CurrEnt(), 2);
  // Clearing first makes sure that the vertices compared next come from this call alone.
  e.Clear();
  reader.GetNextEntity(e);
  EXPECT_EQ(vertices(e), (Pairs{{2, 2}}));
  EXPECT_EQ(reader.CurrEnt(), 5);
  // The trailing null record: the call returns without touching the entity, EOF comes after.
  tEntity untouched;
  untouched.Layer = "kept";
  reader.GetNextEntity(untouched);
  EXPECT_EQ(untouched.PointCount(), -1);
  EXPECT_EQ(untouched.Layer, "kept");
  // Using up the last record does not set Eof(); it takes one more call that finds nothing left. A
  // caller therefore has to cope with a call that returns an untouched entity.
  EXPECT_FALSE(reader.Eof());
  reader.GetNextEntity(untouched);
  EXPECT_TRUE(reader.Eof());
  EXPECT_EQ(untouched.Layer, "kept");
}

TEST(ShpReader, PolyLineZKeepsZInSinglePrecision) {
  TempDir dir;
  ShpBuilder b;
  b.Poly(13, {{{0, 0, 1.1}, {1, 1, 2.123456789}}});
  b.Poly(15, {{{0, 0, 5}, {1, 0, 6}, {0, 0, 5}}});
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "z"));
  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 2u);
  // The exact comparison works because both sides are narrowed to float in the same way;
  // 2.123456789 as a double would not match.
  EXPECT_EQ(got[0].Z(0), 1.1f);
  EXPECT_EQ(got[0].Z(1), static_cast<float>(2.123456789));
  EXPECT_EQ(got[1].Z(1), 6.0f);
  EXPECT_EQ(got[1].PointCount(), 2);
}

TEST(ShpReader, UnhandledTypesShowTheirMessage) {
  // Type numbers with a Z or M variant the reader does not take, each with the exact text shown to
  // the user.
  const struct {
    std::int32_t type;
    const char* message;
  } cases[] = {{11, "Unhandled Data Type PointZ"},    {18, "Unhandled Data Type MultiPointZ"},
               {21, "Unhandled Data Type PointM"},    {23, "Unhandled Data Type PolylineM"},
               {25, "Unhandled Data Type PolygonM"},  {28, "Unhandled Data Type MultiPointM"},
               {31, "Unhandled Data Type MultiPatch"}};
  for (const auto& c : cases) {
    TempDir dir;
    ShpBuilder b;
    std::string content;
    // A record's content opens with its type as a little-endian number. Only that differs between
    // the cases; the rest is 60 zero bytes.
    PutLE(content, c.type);
    content.append(60, '\0');
    b.Raw(content);
    b.Point(3, 4);
    ShpServices services;
    ESRIInFilt reader(services);
    reader.set_Layered(false);
    reader.set_filename(b.Write(dir, "u"));
    const auto got = ReadUntilEof(reader);
    // The unhandled record still counts as an entity, an empty one, and reading goes on with the
    // point behind it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].PointCount(), -1);
    EXPECT_EQ(vertices(got[1]), (Pairs{{3, 4}}));
    ASSERT_EQ(services.messages.size(), 1u) << c.type;
    EXPECT_EQ(services.messages[0].text, c.message);
  }
}

TEST(ShpReader, OtherTypesAreLeftWithoutMessage) {
  TempDir dir;
  ShpBuilder b;
  std::string content;
  // 7 is not a shape type of the format, unlike the numbers in the test above, so there is no name
  // to show and no message.
  PutLE(content, 7);
  b.Raw(content);
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "u"));
  EXPECT_EQ(ReadUntilEof(reader).size(), 1u);
  EXPECT_TRUE(services.messages.empty());
}

TEST(ShpReader, MultiPointIsOneEntity) {
  TempDir dir;
  ShpBuilder b;
  b.MultiPoint({{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}});
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_filename(b.Write(dir, "mp"));  // no table: a warning, then no layers from it
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "Warning: \nCould not find file " + dir.file("mp.dbf"));
  // The missing table switches layering off by itself, after which the entity falls back to layer
  // "0".
  EXPECT_FALSE(reader.Layered());
  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bType, kind::Points);
  EXPECT_EQ(got[0].Layer, "0");
  EXPECT_EQ(vertices(got[0]), (Pairs{{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}}));
}

TEST(ShpReader, TextFieldGivesALabelAtTheCentreOfEachShape) {
  TempDir dir;
  ShpBuilder b;
  // The label goes to the middle of the bounding box: x from 2 to 12 and y from 2 to 6 give (7,
  // 4).
  b.Poly(3, {{{2, 2}, {12, 6}}});
  b.Poly(5, {{{1, 1}, {1, 3}, {3, 3}, {1, 1}}, {{10, 10}, {14, 10}, {14, 12}, {10, 10}}});
  const std::string path = b.Write(dir, "lab");
  dir.write("lab.dbf", MakeDbf({{"LAYER", 8}, {"LABEL", 10}}, {{"L1", "first"}, {"L2", "second"}}));
  ShpServices services;
  services.text_field = "LABEL";
  ESRIInFilt reader(services);
  reader.set_filename(path);
  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 6u);
  // Geometry, label; then both parts, then both parts' labels.
  const int kinds[] = {2, 3, 2, 2, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i].bType, kinds[i]) << i;
  EXPECT_EQ(got[1].Text, "first");
  EXPECT_EQ(vertices(got[1]), (Pairs{{7, 4}}));
  EXPECT_EQ(got[1].TextSize, 1000);
  EXPECT_EQ(got[1].TextUnits, "M");
  EXPECT_EQ(got[1].TextJust, 0x21);
  EXPECT_EQ(got[1].Layer, "L1");
  EXPECT_EQ(got[4].Text, "second");
  EXPECT_EQ(vertices(got[4]), (Pairs{{2, 2}}));
  // Each ring has a box of its own. The second spans 10 to 14 and 10 to 12, so its centre is (12,
  // 11); the mean of its vertices would give y = 10.5.
  EXPECT_EQ(vertices(got[5]), (Pairs{{12, 11}}));
  EXPECT_EQ(got[5].Layer, "L2");
}

TEST(ShpReader, NumPointsCountsIndexRecords) {
  TempDir dir;
  ShpBuilder b;
  for (int i = 0; i < 25; ++i) b.Point(i, i);
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "many"));
  EXPECT_EQ(reader.NumPoints(), 25);
  EXPECT_EQ(ReadUntilEof(reader).size(), 25u);
}

TEST(ShpReader, SiblingsAreFoundWhateverTheirCase) {
  TempDir dir;
  ShpBuilder b;
  b.Point(1, 1);
  // Main file, index and table differ in the case of their extensions, and the table in its stem
  // too. An empty message list shows that the table was found without a warning.
  const std::string path = b.Write(dir, "MAP", ".SHP", ".shx");
  dir.write("Map.DBF", MakeDbf({{"NAME", 6}}, {{"Well"}}));
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_filename(path);
  EXPECT_TRUE(services.messages.empty());
  const auto got = ReadUntilEof(reader);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Layer, "Well");
}

TEST(ShpReader, MissingIndexIsFatal) {
  TempDir dir;
  ShpBuilder b;
  b.Point(1, 1);
  // The empty last argument leaves the index file out.
  const std::string path = b.Write(dir, "noindex", ".shp", "");
  ShpServices services;
  ESRIInFilt reader(services);
  try {
    reader.set_filename(path);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_NE(std::string(e.what()).find("noindex.shx"), std::string::npos) << e.what();
  }
  ASSERT_EQ(services.messages.size(), 1u);
  // The failure arrives twice, as a message to the user and as an exception to the caller. The
  // name is empty afterwards, so the reader does not go on claiming a file it could not open.
  EXPECT_EQ(services.messages[0].text, "Fatal Error: Could not find file " + dir.file("noindex.shx"));
  EXPECT_EQ(services.unloads, 1);
  EXPECT_EQ(reader.filename(), "");
}

TEST(ShpReader, MissingMainFileIsIgnored) {
  TempDir dir;
  ShpServices services;
  ESRIInFilt reader(services);
  // Unlike a missing index, a missing main file raises neither message nor exception; the empty
  // name is the only sign.
  reader.set_filename(dir.file("none.shp"));
  EXPECT_EQ(reader.filename(), "");
  EXPECT_TRUE(services.messages.empty());
}

TEST(ShpReader, RecordsThatDoNotFitTheFileAreClearErrors) {
  // Builds a polyline record: type, 32 zero bytes for the box, the two counts, the part starts,
  // then the points (0,0), (1,1), (2,2). The counts are only claims, as three points are written
  // whatever they say.
  auto poly_with = [](std::int32_t parts, std::int32_t points, std::int32_t start1) {
    std::string c;
    PutLE(c, 3);
    c.append(32, '\0');
    PutLE(c, parts);
    PutLE(c, points);
    PutLE(c, 0);
    if (parts > 1) PutLE(c, start1);
    for (int i = 0; i < 3; ++i) {
      PutD(c, i);
      PutD(c, i);
    }
    return c;
  };
  std::string huge_multipoint;
  PutLE(huge_multipoint, 8);
  huge_multipoint.append(32, '\0');
  PutLE(huge_multipoint, 0x7FFFFFFF);
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"part index beyond the points", poly_with(2, 3, 7)},
      {"falling part index", poly_with(2, 3, -1)},
      {"huge point count", poly_with(1, 0x10000000, 0)},
      {"negative part count", poly_with(-5, 3, 0)},
      {"huge multipoint", huge_multipoint},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ShpBuilder b;
    b.Point(0, 0);
    b.Raw(c.content);
    ShpServices services;
    ESRIInFilt reader(services);
    reader.set_Layered(false);
    const std::string path = b.Write(dir, "bad");
    reader.set_filename(path);
    tEntity e;
    // The sound first record must read normally, so that the error can be laid to the second one.
    reader.GetNextEntity(e);
    try {
      reader.GetNextEntity(e);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QuillonError& err) {
      EXPECT_EQ(err.where().file, path) << c.name;
      // where().record counts from 0 while the message counts from 1: the second record is 1 here
      // and "record 2" in the text.
      EXPECT_EQ(err.where().record, 1) << c.name;
      EXPECT_NE(std::string(err.what()).find("record 2"), std::string::npos) << err.what();
    }
  }
}

TEST(ShpReader, IndexPointingOutsideTheMainFileIsAClearError) {
  // Index entries count 16-bit words. Word 50 is byte 100, the first one after the header; 2 words
  // is byte 4, inside it; 100000 words is byte 200000, far past this small file. The last case has
  // a good offset and a length of nearly 2^31 bytes.
  const struct {
    const char* name;
    std::int32_t offset_words, length_words;
  } cases[] = {{"offset past the end", 100000, 10}, {"offset in the header", 2, 10}, {"length past the end", 50, 0x3FFFFFFF}};
  for (const auto& c : cases) {
    TempDir dir;
    ShpBuilder b;
    b.Point(0, 0);
    const std::string path = b.Write(dir, "bad");
    std::string shx = ReadFileBytes(dir.file("bad.shx"));
    std::string entry;
    PutBE(entry, c.offset_words);
    PutBE(entry, c.length_words);
    // The index has a 100-byte header and then 8 bytes for each record, so this overwrites the
    // offset and length of the first record, both big-endian.
    shx.replace(100, 8, entry);
    dir.write("bad.shx", shx);
    ShpServices services;
    ESRIInFilt reader(services);
    reader.set_Layered(false);
    reader.set_filename(path);
    tEntity e;
    try {
      reader.GetNextEntity(e);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QuillonError& err) {
      // The bad numbers stand in the index, so the error has to name the .shx and not the .shp.
      EXPECT_EQ(err.where().file, dir.file("bad.shx")) << c.name;
      EXPECT_EQ(err.where().record, 0) << c.name;
    }
  }
}

TEST(ShpReader, GivenRecordNumberIsRead) {
  TempDir dir;
  ShpBuilder b;
  for (int i = 1; i <= 3; ++i) b.Point(i, -i);
  ShpServices services;
  ESRIInFilt reader(services);
  reader.set_Layered(false);
  reader.set_filename(b.Write(dir, "r"));
  tEntity e;
  // Record numbers given by the caller start at 1, so 3 is the last of the three points.
  reader.GetNextEntity(e, 3);
  EXPECT_EQ(vertices(e), (Pairs{{3, -3}}));
  e.Clear();
  // Zero reads the current record again instead of moving on, so CurrEnt stays at 3.
  reader.GetNextEntity(e, 0);
  EXPECT_EQ(vertices(e), (Pairs{{3, -3}}));
  EXPECT_EQ(reader.CurrEnt(), 3);
}

TEST(ShpReader, UpdateExtentsWidensByEveryVertex) {
  tEntity e;
  e.AddPoint(1, 5, 2);
  e.AddPoint(-3, 8, -1);
  // The box passed in is widened, not reset. y starts at 6, between 5 and 8, so both its limits
  // have to move, each through a different vertex.
  double minx = 0, miny = 6, minz = 0, maxx = 0, maxy = 6, maxz = 0;
  ESRIInFilt::UpdateExtents(e, minx, miny, minz, maxx, maxy, maxz);
  EXPECT_EQ(minx, -3);
  EXPECT_EQ(maxx, 1);
  EXPECT_EQ(miny, 5);
  EXPECT_EQ(maxy, 8);
  EXPECT_EQ(minz, -1);
  EXPECT_EQ(maxz, 2);
}

TEST(ShpReader, MissingIndexStopsTheConversionRun) {
  TempDir dir;
  ShpBuilder b;
  b.Point(1, 1);
  const std::string path = b.Write(dir, "noindex", ".shp", "");
  FormatRegistry registry;
  register_shp_formats(registry);
  ShpServices services;
  RunHooks hooks;
  ConversionRun run(registry, services, hooks);
  RunInputs inputs;
  inputs.input_path = path;
  inputs.output_path = dir.file("out.shp");
  inputs.input_format = "ESRI Shapefile (*.shp)";
  inputs.output_format = "ESRI Shapefile (*.shp)";
  EXPECT_THROW(run.Run(inputs), QuillonError);
  EXPECT_EQ(services.unloads, 1);
  // The whole list is compared, so a second message from the run about the same error would fail
  // here.
  EXPECT_EQ(MessageTexts(services), (std::vector<std::string>{"Fatal Error: Could not find file " + dir.file("noindex.shx")}));
}
