/*
 * Reads small Shapefile sets with ShapefileReader and compares the entities, messages and errors.
 * set_filename opens the main file with its index and table and settles the layers; after that
 * next_entity gives one entity per part, followed by labels when a text field is chosen, until
 * at_end() turns true. Field choices and set_layered therefore come before set_filename, while
 * codes are added after it, once the layers are known. ShpServices supplies the field choices and
 * records the messages, and damaged records or index entries must end in a QuillonError that names
 * file and record.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "core/ConversionRun.h"
#include "formats/shp/ShapefileReader.h"
#include "formats/shp/register_shp.h"
#include "util/Error.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// Height is left out, so comparisons made with this say nothing about z. An entity without
// vertices has last_vertex() -1 and gives an empty list.
std::vector<std::pair<double, double>> vertices(const Entity& e) {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i <= e.last_vertex(); ++i) v.emplace_back(e.x(i), e.y(i));
  return v;
}

using Pairs = std::vector<std::pair<double, double>>;

}  // namespace

TEST(ShpReader, PolylinesTakeTheirLayersFromTheChosenField) {
  TempDir dir;
  ShpBuilder b;
  b.poly(3, {{{0, 0}, {1, 1}}});
  b.poly(3, {{{2, 2}, {3, 3}, {4, 2}}});
  b.poly(3, {{{5, 5}, {6, 6}}});
  const std::string path = b.write(dir, "roads");
  dir.write("roads.dbf", make_dbf({{"ID", 4}, {"KIND", 10}}, {{"1", "Road"}, {"2", "Track"}, {"3", "Road"}}));
  ShpServices services;
  services.layer_field = "KIND";
  ShapefileReader reader(services);
  reader.set_filename(path);
  EXPECT_EQ(services.choose_calls, 1);
  // Road occurs in two records but is listed once, in the order of first appearance.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"Road", "Track"}));
  // Codes belong to layers by position: the first goes to Road, the second to Track, and the third
  // record finds Road's code again.
  reader.codes().add("1000001");
  reader.codes().add("2000002");

  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 3u);
  const char* layers[] = {"Road", "Track", "Road"};
  const char* codes[] = {"1000001", "2000002", "1000001"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].kind, kind::Polyline);
    EXPECT_EQ(got[i].layer, layers[i]);
    EXPECT_EQ(got[i].code, codes[i]);
    EXPECT_EQ(got[i].closed, 0);
  }
  EXPECT_EQ(vertices(got[1]), (Pairs{{2, 2}, {3, 3}, {4, 2}}));
  // Record numbers start at 1, so 4 after three records means that reading has gone one past the
  // last.
  EXPECT_EQ(reader.current_entity(), 4);
  EXPECT_DOUBLE_EQ(reader.progress(), 100);
}

TEST(ShpReader, LayerWithoutCodeGetsTheDefault) {
  TempDir dir;
  ShpBuilder b;
  b.point(1, 2);
  b.point(3, 4);
  const std::string path = b.write(dir, "p");
  dir.write("p.dbf", make_dbf({{"NAME", 6}}, {{"A"}, {"B"}}));
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(path);
  reader.codes().add("1111111");  // only layer A has a code
  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, kind::Points);
  EXPECT_EQ(vertices(got[0]), (Pairs{{1, 2}}));
  EXPECT_EQ(got[0].code, "1111111");
  EXPECT_EQ(got[1].layer, "B");
  // B is the second layer but codes() has one entry, so the default steps in.
  EXPECT_EQ(got[1].code, "0900000");
}

TEST(ShpReader, PolygonWithTwoRingsGivesTwoEntities) {
  TempDir dir;
  ShpBuilder b;
  b.poly(5, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 2}}});
  b.point(7, 7);
  ShpServices services;
  ShapefileReader reader(services);
  // Without layers no table is needed, and the entities carry layer 0.
  reader.set_layered(false);
  reader.set_filename(b.write(dir, "poly"));
  Entity first, second, third;
  reader.next_entity(first);
  EXPECT_EQ(reader.current_entity(), 1);
  reader.next_entity(second);
  // current_entity() counts records and not entities: the second ring still belongs to record 1.
  EXPECT_EQ(reader.current_entity(), 1);
  reader.next_entity(third);
  EXPECT_EQ(reader.current_entity(), 2);
  EXPECT_EQ(vertices(first), (Pairs{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_EQ(vertices(second), (Pairs{{2, 2}, {4, 2}, {4, 4}, {2, 2}}));
  EXPECT_EQ(first.layer, "0");
  EXPECT_EQ(second.kind, kind::Polyline);
  EXPECT_EQ(vertices(third), (Pairs{{7, 7}}));
}

TEST(ShpReader, NullRecordsAreSkipped) {
  TempDir dir;
  ShpBuilder b;
  b.null();
  b.point(1, 1);
  b.null();
  b.null();
  b.point(2, 2);
  b.null();
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_layered(false);
  reader.set_filename(b.write(dir, "n"));
  Entity e;
  reader.next_entity(e);
  EXPECT_EQ(vertices(e), (Pairs{{1, 1}}));
  // Record 1 is null, so one call passes it and stops at record 2; the next passes 3 and 4 and
  // stops at 5.
  EXPECT_EQ(reader.current_entity(), 2);
  e.clear();
  reader.next_entity(e);
  EXPECT_EQ(vertices(e), (Pairs{{2, 2}}));
  EXPECT_EQ(reader.current_entity(), 5);
  // The trailing null record: the call returns without touching the entity, EOF comes after.
  Entity untouched;
  untouched.layer = "kept";
  reader.next_entity(untouched);
  EXPECT_EQ(untouched.last_vertex(), -1);
  EXPECT_EQ(untouched.layer, "kept");
  EXPECT_FALSE(reader.at_end());
  // The last null record was used up by the call before. This one finds no record left, and
  // at_end() turns true.
  reader.next_entity(untouched);
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(untouched.layer, "kept");
}

TEST(ShpReader, PolyLineZKeepsZInSinglePrecision) {
  TempDir dir;
  ShpBuilder b;
  b.poly(13, {{{0, 0, 1.1}, {1, 1, 2.123456789}}});
  b.poly(15, {{{0, 0, 5}, {1, 0, 6}, {0, 0, 5}}});
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_layered(false);
  reader.set_filename(b.write(dir, "z"));
  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 2u);
  // 1.1 is stored as a double and narrowed on reading. The nearest float differs from the double
  // 1.1, so the suffix f matters.
  EXPECT_EQ(got[0].z(0), 1.1f);
  EXPECT_EQ(got[0].z(1), static_cast<float>(2.123456789));
  EXPECT_EQ(got[1].z(1), 6.0f);
  EXPECT_EQ(got[1].last_vertex(), 2);
}

// One set per shape type, made by GDAL (tests/fixtures/shp/make.sh): the Z and M forms read as
// their plain ones, Z kept where the plain form has none, M dropped.
struct ShapeTypeCase {
  const char* stem;
  std::int32_t type;  // in the file header
  // One entity as it must come out. A vertex listed with two numbers has z 0, and has_z tells
  // whether heights are stored at all.
  struct Expected {
    std::uint8_t kind;
    bool closed;
    std::vector<Xyz> vertices;
    bool has_z;
  };
  std::vector<Expected> entities;
  friend void PrintTo(const ShapeTypeCase& c, std::ostream* os) { *os << c.stem; }
};

class ShpShapeTypes : public ::testing::TestWithParam<ShapeTypeCase> {};

TEST_P(ShpShapeTypes, EveryTypeReadsWithItsVertices) {
  const ShapeTypeCase& c = GetParam();
  const std::string path = std::string(QUILLON_FIXTURES_DIR) + "/shp/" + c.stem + ".shp";
  // The shape type is a little-endian number at byte 32 of the header. Checking it first proves
  // that the fixture has the type it claims to test.
  EXPECT_EQ(get_le(read_file_bytes(path), 32), c.type);
  ShpServices services;
  services.layer_field = "name";
  ShapefileReader reader(services);
  reader.set_filename(path);
  const std::vector<Entity> got = read_until_eof(reader);
  EXPECT_TRUE(services.messages.empty());
  EXPECT_TRUE(reader.unread_records().empty());
  ASSERT_EQ(got.size(), c.entities.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& want = c.entities[i];
    EXPECT_EQ(got[i].kind, want.kind);
    EXPECT_EQ(got[i].closed != 0, want.closed);
    EXPECT_EQ(got[i].layer.substr(0, std::string(c.stem).size()), c.stem);
    ASSERT_EQ(got[i].last_vertex() + 1, static_cast<int>(want.vertices.size()));
    // last_z() is the index of the last height: equal to last_vertex() when each vertex has one,
    // -1 when none was stored.
    EXPECT_EQ(got[i].last_z(), want.has_z ? got[i].last_vertex() : -1);
    for (int v = 0; v <= got[i].last_vertex(); ++v) {
      const Xyz& w = want.vertices[static_cast<std::size_t>(v)];
      EXPECT_EQ(got[i].x(v), w.x) << v;
      EXPECT_EQ(got[i].y(v), w.y) << v;
      EXPECT_EQ(got[i].z(v), static_cast<float>(w.z)) << v;
    }
  }
}

constexpr std::uint8_t kPt = kind::Points, kPl = kind::Polyline;
// Rings repeat their first vertex at the end. The Z variants have the same x and y, so plain, Z
// and M forms are checked against the same outline.
const std::vector<Xyz> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const std::vector<Xyz> kSquareZ = {{0, 0, 5}, {0, 10, 5}, {10, 10, 6}, {10, 0, 6}, {0, 0, 5}};
const std::vector<Xyz> kTriangle = {{20, 20}, {20, 30}, {30, 30}, {20, 20}};
const std::vector<Xyz> kTriangleZ = {{20, 20, 1}, {20, 30, 2}, {30, 30, 3}, {20, 20, 1}};

// closed is false for polygons although their rings end where they start; of these cases just the
// multipatch sets it. The function at the end names each test by its stem, so stems must be unique
// and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ShpShapeTypes,
    ::testing::Values(
        ShapeTypeCase{"point", 1, {{kPt, false, {{1, 2}}, false}, {kPt, false, {{-3.5, 4.25}}, false}}},
        ShapeTypeCase{"pointz", 11, {{kPt, false, {{1, 2, 3}}, true}, {kPt, false, {{-3.5, 4.25, -7}}, true}}},
        ShapeTypeCase{"pointm", 21, {{kPt, false, {{1, 2}}, false}, {kPt, false, {{-3.5, 4.25}}, false}}},
        ShapeTypeCase{"multipoint", 8, {{kPt, false, {{1, 1}, {2, 2}}, false}, {kPt, false, {{5, 6}}, false}}},
        ShapeTypeCase{"multipointz", 18, {{kPt, false, {{1, 1, 10}, {2, 2, 20}}, true}, {kPt, false, {{5, 6, 7}}, true}}},
        ShapeTypeCase{"multipointm", 28, {{kPt, false, {{1, 1}, {2, 2}}, false}, {kPt, false, {{5, 6}}, false}}},
        ShapeTypeCase{"polyline", 3,
                      {{kPl, false, {{0, 0}, {1, 1}, {2, 0}}, false},
                       {kPl, false, {{5, 5}, {6, 6}}, false},
                       {kPl, false, {{7, 7}, {8, 8}, {9, 7}}, false}}},
        ShapeTypeCase{"polylinez", 13,
                      {{kPl, false, {{0, 0, 1}, {1, 1, 2}, {2, 0, 3}}, true},
                       {kPl, false, {{5, 5, 1}, {6, 6, 1}}, true},
                       {kPl, false, {{7, 7, 2}, {8, 8, 2}, {9, 7, 2}}, true}}},
        ShapeTypeCase{"polylinem", 23,
                      {{kPl, false, {{0, 0}, {1, 1}, {2, 0}}, false},
                       {kPl, false, {{5, 5}, {6, 6}}, false},
                       {kPl, false, {{7, 7}, {8, 8}, {9, 7}}, false}}},
        ShapeTypeCase{"polygon", 5, {{kPl, false, kSquare, false}, {kPl, false, kTriangle, false}}},
        ShapeTypeCase{"polygonz", 15, {{kPl, false, kSquareZ, true}, {kPl, false, kTriangleZ, true}}},
        ShapeTypeCase{"polygonm", 25, {{kPl, false, kSquare, false}, {kPl, false, kTriangle, false}}},
        // Each patch a closed polyline, with its Z values.
        ShapeTypeCase{"multipatch", 31,
                      {{kPl, true, kSquareZ, true},
                       {kPl, true, kTriangleZ, true},
                       {kPl, true, {{40, 40, 0}, {40, 50, 0}, {50, 50, 0}, {40, 40, 0}}, true}}}),
    [](const auto& info) { return std::string(info.param.stem); });

TEST(ShpReader, TypesNoShapefileHoldsAreCountedByTypeAndToldOnceAtTheEnd) {
  TempDir dir;
  ShpBuilder b;
  for (std::int32_t type : {7, 99, 7, 2}) {
    std::string content;
    put_le(content, type);
    content.append(60, '\0');
    b.raw(content);
  }
  b.point(3, 4);
  const std::string path = b.write(dir, "u");
  dir.write("u.dbf", make_dbf({{"ID", 4}}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
  {
    ShpServices services;
    ShapefileReader reader(services);
    reader.set_layered(false);
    reader.set_filename(path);
    const auto got = read_until_eof(reader);
    // An unread record still yields an entity, without vertices, so the point is the fifth.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(vertices(got[4]), (Pairs{{3, 4}}));
    EXPECT_TRUE(services.messages.empty());  // nothing while reading
    const auto unread = reader.unread_records();
    // The list is ordered by type: 2, 7, 99, although the file holds 7, 99, 7, 2.
    ASSERT_EQ(unread.size(), 3u);
    EXPECT_EQ(unread[0].what, "shape type 2");
    EXPECT_EQ(unread[0].count, 1);
    EXPECT_EQ(unread[1].what, "shape type 7");
    EXPECT_EQ(unread[1].count, 2);
    EXPECT_EQ(unread[2].what, "shape type 99");
  }
  // Through the run: one message per type with its count, and the records counted as not read.
  FormatRegistry registry;
  register_shp_formats(registry);
  ShpServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  RunInputs inputs;
  inputs.input_path = path;
  inputs.output_path = dir.file("out.shp");
  inputs.input_format = registry.by_short_name("shp");
  inputs.output_format = inputs.input_format;
  const RunSummary summary = run.run(inputs);
  // 1 + 2 + 1 records over the three types; the same four also count as empty because they gave no
  // vertices.
  EXPECT_EQ(summary.not_read, 4);
  EXPECT_EQ(summary.empty, 4);
  EXPECT_EQ(message_texts(services),
            (std::vector<std::string>{"1 record of shape type 2 could not be read",
                                      "2 records of shape type 7 could not be read",
                                      "1 record of shape type 99 could not be read"}));
}

TEST(ShpReader, MultiPointIsOneEntity) {
  TempDir dir;
  ShpBuilder b;
  b.multi_point({{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}});
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(b.write(dir, "mp"));  // no table: a warning, then no layers from it
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "Warning: \nCould not find file " + dir.file("mp.dbf"));
  EXPECT_FALSE(reader.layered());
  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, kind::Points);
  EXPECT_EQ(got[0].layer, "0");
  EXPECT_EQ(vertices(got[0]), (Pairs{{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}}));
}

TEST(ShpReader, TextFieldGivesALabelAtTheCentreOfEachShape) {
  TempDir dir;
  ShpBuilder b;
  b.poly(3, {{{2, 2}, {12, 6}}});
  b.poly(5, {{{1, 1}, {1, 3}, {3, 3}, {1, 1}}, {{10, 10}, {14, 10}, {14, 12}, {10, 10}}});
  const std::string path = b.write(dir, "lab");
  dir.write("lab.dbf", make_dbf({{"LAYER", 8}, {"LABEL", 10}}, {{"L1", "first"}, {"L2", "second"}}));
  ShpServices services;
  services.text_field = "LABEL";
  ShapefileReader reader(services);
  reader.set_filename(path);
  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 6u);
  // Geometry, label; then both parts, then both parts' labels.
  const int kinds[] = {2, 3, 2, 2, 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i].kind, kinds[i]) << i;
  EXPECT_EQ(got[1].text, "first");
  // The middle of the bounding box: (2 + 12) / 2 = 7 and (2 + 6) / 2 = 4.
  EXPECT_EQ(vertices(got[1]), (Pairs{{7, 4}}));
  EXPECT_EQ(got[1].text_size, 1000);
  EXPECT_EQ(got[1].text_units, "M");
  EXPECT_EQ(got[1].justification, 0x21);
  EXPECT_EQ(got[1].layer, "L1");
  EXPECT_EQ(got[4].text, "second");
  // Each part has its own box. The label is not at the mean of the vertices, which would be (1.5,
  // 2) here; x runs from 1 to 3, which gives 2.
  EXPECT_EQ(vertices(got[4]), (Pairs{{2, 2}}));
  EXPECT_EQ(vertices(got[5]), (Pairs{{12, 11}}));
  EXPECT_EQ(got[5].layer, "L2");
}

TEST(ShpReader, NumPointsCountsIndexRecords) {
  TempDir dir;
  ShpBuilder b;
  for (int i = 0; i < 25; ++i) b.point(i, i);
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_layered(false);
  reader.set_filename(b.write(dir, "many"));
  EXPECT_EQ(reader.num_points(), 25);
  EXPECT_EQ(read_until_eof(reader).size(), 25u);
}

TEST(ShpReader, SiblingsAreFoundWhateverTheirCase) {
  TempDir dir;
  ShpBuilder b;
  b.point(1, 1);
  const std::string path = b.write(dir, "MAP", ".SHP", ".shx");
  // The stem differs from MAP.SHP in case too, so on a case-sensitive file system swapping the
  // extension alone would not find this table.
  dir.write("Map.DBF", make_dbf({{"NAME", 6}}, {{"Well"}}));
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(path);
  EXPECT_TRUE(services.messages.empty());
  const auto got = read_until_eof(reader);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].layer, "Well");
}

TEST(ShpReader, MissingIndexIsOneErrorNamingIt) {
  TempDir dir;
  ShpBuilder b;
  b.point(1, 1);
  const std::string path = b.write(dir, "noindex", ".shp", "");
  ShpServices services;
  ShapefileReader reader(services);
  try {
    reader.set_filename(path);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::FileNotFound);
    // The error belongs to the file being opened; the index that could not be found is named in
    // the description.
    EXPECT_EQ(e.where().file, path);
    EXPECT_EQ(std::string(e.what()), path + ": Could not find file " + dir.file("noindex.shx") + " (error 53)");
  }
  // The error is the only report: no message box besides it.
  EXPECT_TRUE(services.messages.empty());
  // A failed opening leaves the reader without a file name, the same state as after a main file
  // that does not exist.
  EXPECT_EQ(reader.filename(), "");
}

TEST(ShpReader, MissingMainFileIsIgnored) {
  TempDir dir;
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(dir.file("none.shp"));
  EXPECT_EQ(reader.filename(), "");
  EXPECT_TRUE(services.messages.empty());
}

TEST(ShpReader, RecordsThatDoNotFitTheFileAreClearErrors) {
  // Builds a polyline record: type, 32 bytes of box, the two counts, the part starts and three
  // points. Three points follow whatever the argument points says, so a larger count claims more
  // than the record holds.
  auto poly_with = [](std::int32_t parts, std::int32_t points, std::int32_t start1) {
    std::string c;
    put_le(c, 3);
    c.append(32, '\0');
    put_le(c, parts);
    put_le(c, points);
    put_le(c, 0);
    // Of the values used, 7 lies past the three points and -1 falls below the first start, 0.
    if (parts > 1) put_le(c, start1);
    for (int i = 0; i < 3; ++i) {
      put_d(c, i);
      put_d(c, i);
    }
    return c;
  };
  std::string huge_multipoint;
  put_le(huge_multipoint, 8);
  huge_multipoint.append(32, '\0');
  put_le(huge_multipoint, 0x7FFFFFFF);
  // 0x10000000 points of 16 bytes are 2^32 bytes, which would wrap to 0 in 32 bits and seem to
  // fit. A negative count must be refused before it is used as a size.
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
    // A sound record comes first, so the first call must succeed and the error must name record 2.
    b.point(0, 0);
    b.raw(c.content);
    ShpServices services;
    ShapefileReader reader(services);
    reader.set_layered(false);
    const std::string path = b.write(dir, "bad");
    reader.set_filename(path);
    Entity e;
    reader.next_entity(e);
    try {
      reader.next_entity(e);
      // ADD_FAILURE does not return, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QuillonError& err) {
      // Before :: the names of variables are not considered, so err here is the namespace although
      // the caught error has the same name.
      EXPECT_EQ(err.number(), err::InvalidFileFormat) << c.name;
      EXPECT_EQ(err.where().file, path) << c.name;
      EXPECT_EQ(err.where().record, 2) << c.name;
      EXPECT_NE(std::string(err.what()).find(path + ", record 2, byte "), std::string::npos) << err.what();
    }
  }
}

// The main file is whole (its header gives its length): the index is the file to blame.
TEST(ShpReader, IndexPointingOutsideTheMainFileIsAClearError) {
  // Both numbers count 16-bit words. 100000 is byte 200000, past the end; 2 is byte 4, inside the
  // 100-byte header; 50 is byte 100, the right place, but with a length of almost 2 GiB.
  const struct {
    const char* name;
    std::int32_t offset_words, length_words;
  } cases[] = {{"offset past the end", 100000, 10}, {"offset in the header", 2, 10}, {"length past the end", 50, 0x3FFFFFFF}};
  for (const auto& c : cases) {
    TempDir dir;
    ShpBuilder b;
    b.point(0, 0);
    const std::string path = b.write(dir, "bad");
    std::string shx = read_file_bytes(dir.file("bad.shx"));
    std::string entry;
    put_be(entry, c.offset_words);
    put_be(entry, c.length_words);
    // Index entries start at byte 100 and take 8 bytes, offset and then length, both big-endian.
    // This replaces the entry of record 1.
    shx.replace(100, 8, entry);
    dir.write("bad.shx", shx);
    ShpServices services;
    ShapefileReader reader(services);
    reader.set_layered(false);
    // Opening succeeds; the bad entry is reported when its record is read.
    reader.set_filename(path);
    Entity e;
    try {
      reader.next_entity(e);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QuillonError& err) {
      EXPECT_EQ(err.number(), err::InvalidFileFormat) << c.name;
      EXPECT_EQ(err.where().file, dir.file("bad.shx")) << c.name;
      EXPECT_EQ(err.where().record, 1) << c.name;
      EXPECT_NE(std::string(err.what()).find(dir.file("bad.shx") + ", record 1, byte 100: "), std::string::npos)
          << err.what();
    }
  }
}

TEST(ShpReader, GivenRecordNumberIsRead) {
  TempDir dir;
  ShpBuilder b;
  for (int i = 1; i <= 3; ++i) b.point(i, -i);
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_layered(false);
  reader.set_filename(b.write(dir, "r"));
  Entity e;
  // A record number goes straight to that record. 0 then gives the current one again, without
  // moving on.
  reader.next_entity(e, 3);
  EXPECT_EQ(vertices(e), (Pairs{{3, -3}}));
  e.clear();
  reader.next_entity(e, 0);
  EXPECT_EQ(vertices(e), (Pairs{{3, -3}}));
  EXPECT_EQ(reader.current_entity(), 3);
}

TEST(ShpReader, UpdateExtentsWidensByEveryVertex) {
  Entity e;
  e.add_vertex(1, 5, 2);
  e.add_vertex(-3, 8, -1);
  // The box grows from the values passed in: y starts as 6 to 6 and becomes 5 to 8, z starts at 0
  // and becomes -1 to 2.
  double minx = 0, miny = 6, minz = 0, maxx = 0, maxy = 6, maxz = 0;
  ShapefileReader::update_extents(e, minx, miny, minz, maxx, maxy, maxz);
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
  b.point(1, 1);
  const std::string path = b.write(dir, "noindex", ".shp", "");
  FormatRegistry registry;
  register_shp_formats(registry);
  ShpServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  RunInputs inputs;
  inputs.input_path = path;
  inputs.output_path = dir.file("out.shp");
  inputs.input_format = inputs.output_format = registry.by_short_name("shp");
  try {
    run.run(inputs);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.description(), "Could not find file " + dir.file("noindex.shx"));
  }
  // The run hands the error to its caller and shows no message of its own.
  EXPECT_EQ(message_texts(services), std::vector<std::string>{});
}
