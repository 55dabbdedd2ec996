// Real Shapefile sets and dBASE tables written by other software.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/DbfReader.h"
#include "formats/shp/ShapefileReader.h"
#include "util/Error.h"
#include "util/Paths.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// The corpus folder is a string set by the build. The closing slash lets a file name be appended
// directly, and the paths compared further down are formed the same way.
const std::string kShpDir = std::string(QUILLON_CORPUS_DIR) + "/shp/";
const std::string kDbfDir = std::string(QUILLON_CORPUS_DIR) + "/dbf/";

// One row per set. Rows leave out fatal unless the set must be refused on opening; then the
// counts, kind and layer are not looked at.
struct SetExpectation {
  const char* stem;
  const char* layer_field;  // "" keeps the first field
  int entities;             // calls that gave vertices
  int vertices;
  int kind;                 // of every entity with vertices
  const char* first_layer;
  std::vector<std::string> messages;
  bool fatal = false;
};

// Built at the first call and kept until the program ends, so the reference stays valid for both
// loops of the test that uses it.
const std::vector<SetExpectation>& set_expectations() {
  static const std::vector<SetExpectation> cases = {
      {"brklinz", "", 122, 1736, kind::Polyline, "0", {}},
      {"csah", "NAME", 104, 4790, kind::Polyline, "3 43", {}},
      {"empty", "", 0, 0, kind::Polyline, "", {}},
      {"latin1", "", 0, 0, 0, "", {}, true},
      {"linem", "name", 2, 7, kind::Polyline, "linem1", {}},
      {"multipatch", "", 5, 33, kind::Polyline, "1", {}},  // a fan, a strip and rings, each closed
      {"multipnt", "EAS_ID", 1, 1, kind::Points, "241", {}},
      {"polygon", "EAS_ID", 503, 9314, kind::Polyline, "168", {}},
      {"utf8-property", "", 1, 1, kind::Points, "\xce\xb7\xce\xb5\xce\xbb\xce\xbb\xce\xbf \xcf\x82\xce\xbf\xcf\x81\xce\xbb\xce\xb4", {}},
  };
  return cases;
}

}  // namespace

TEST(ShpCorpus, EveryShapefileSetReadsAsExpected) {
  std::set<std::string> stems;
  // The extension is compared in lower case so that a .SHP file counts as a set too.
  for (const auto& entry : std::filesystem::directory_iterator(existing_folder(kShpDir)))
    if (ascii_lower(entry.path().extension().string()) == ".shp") stems.insert(entry.path().stem().string());
  ASSERT_FALSE(stems.empty()) << kShpDir;
  std::set<std::string> known;
  for (const auto& c : set_expectations()) known.insert(c.stem);
  // Compared in both directions: a file without a row fails, and so does a row without a file.
  EXPECT_EQ(stems, known) << "every set in the corpus needs its expectation";

  for (const auto& c : set_expectations()) {
    SCOPED_TRACE(c.stem);
    ShpServices services;
    // Goes before set_filename, which settles the layer field while opening.
    services.layer_field = c.layer_field;
    ShapefileReader reader(services);
    const std::string path = existing_file(kShpDir + c.stem + ".shp");
    if (c.fatal) {
      EXPECT_THROW(reader.set_filename(path), QuillonError);
      // The exception is the whole report; a message besides it would tell the user twice.
      EXPECT_TRUE(services.messages.empty());
    } else {
      reader.set_filename(path);
      int entities = 0, vertices = 0;
      std::string first_layer;
      // The bound turns a reader that does not reach its end into a failed check below, not an
      // endless loop.
      for (int guard = 0; guard < 100000 && !reader.at_end(); ++guard) {
        Entity e;
        reader.next_entity(e);
        // A call can give no vertices, for a null record or at the end of the file; last_vertex()
        // is then -1 and the call is not counted.
        if (e.last_vertex() < 0) continue;
        if (entities == 0) first_layer = e.layer;
        ++entities;
        vertices += e.last_vertex() + 1;
        EXPECT_EQ(e.kind, c.kind);
      }
      EXPECT_TRUE(reader.at_end());
      EXPECT_EQ(entities, c.entities);
      EXPECT_EQ(vertices, c.vertices);
      // The empty set has no first layer to compare, and its progress is left open.
      if (c.entities > 0) {
        EXPECT_EQ(first_layer, c.first_layer);
        EXPECT_DOUBLE_EQ(reader.progress(), 100);
      }
    }
    EXPECT_EQ(message_texts(services), c.messages);
  }
}

TEST(ShpCorpus, PolyLineZKeepsItsHeights) {
  ShpServices services;
  ShapefileReader reader(services);
  reader.set_filename(existing_file(kShpDir + "brklinz.shp"));
  Entity e;
  reader.next_entity(e);
  ASSERT_GE(e.last_vertex(), 1);
  bool any_height = false;
  // One height other than 0 is enough, since single vertices may lie at 0.
  for (int i = 0; i <= e.last_vertex(); ++i) any_height |= e.z(i) != 0;
  EXPECT_TRUE(any_height);
  EXPECT_GT(e.x(0), 6e6);
}

TEST(ShpCorpus, EveryTableGivesItsFieldsAndValues) {
  const struct {
    std::string path;
    int fields;
    int records;
    std::vector<std::string> first_names;
    std::map<std::pair<int, int>, std::string> values;  // (field, record) -> value
  } cases[] = {
      {kDbfDir + "people.dbf", 2, 3, {"NAME", "BIRTHDATE"}, {{{0, 0}, "Alice"}, {{1, 1}, "19801112"}, {{0, 2}, "Deleted Guy"}}},
      {kDbfDir + "date-property.dbf", 1, 3, {"date"}, {{{0, 0}, "20130102"}, {{0, 2}, "20130103"}}},
      {kDbfDir + "boolean-property.dbf", 1, 9, {"foo"}, {{{0, 0}, "?"}, {{0, 5}, "T"}, {{0, 8}, "f"}}},
      {kDbfDir + "pline.dbf", 19, 460, {"FNODE_", "TNODE_"}, {{{0, 0}, "351"}, {{4, 0}, "1.3945052E+02"}}},
      {kShpDir + "brklinz.dbf", 1, 122, {"ID"}, {{{0, 0}, "0"}}},
      {kShpDir + "csah.dbf", 9, 124, {"HWY_", "HWY_ID", "NAME"}, {{{2, 0}, "3 43"}, {{4, 1}, "2.128"}, {{2, 123}, ""}}},
      {kShpDir + "empty.dbf", 0, 0, {}, {}},
      {kShpDir + "latin1.dbf", 2, 1, {"id", "Name"}, {{{1, 0}, "\xd1" "and\xfa"}}},
      {kShpDir + "linem.dbf", 1, 1, {"name"}, {{{0, 0}, "linem1"}}},
      {kShpDir + "multipatch.dbf", 1, 1, {"ID"}, {}},
      {kShpDir + "multipnt.dbf", 29, 1, {"AREA", "PERIMETER"}, {}},
      {kShpDir + "polygon.dbf", 29, 474, {"AREA", "PERIMETER", "EAS_", "EAS_ID"}, {{{0, 0}, "215229.266"}, {{3, 0}, "168"}, {{5, 0}, ""}}},
      {kShpDir + "utf8-property.dbf", 1, 1, {"\xe2\x98\x83"}, {}},
  };
  std::set<std::string> listed, found;
  for (const auto& c : cases) listed.insert(c.path);
  // The folder goes into the key, so tables of the same name in both folders would stay apart.
  for (const std::string& dir : {kShpDir, kDbfDir})
    for (const auto& entry : std::filesystem::directory_iterator(existing_folder(dir)))
      if (ascii_lower(entry.path().extension().string()) == ".dbf") found.insert(dir + entry.path().filename().string());
  EXPECT_EQ(found, listed) << "every table in the corpus needs its expectation";

  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    DbfReader dbf;
    dbf.set_filename(existing_file(c.path));
    // last_field() is an index: a table without fields, such as empty.dbf, gives -1.
    EXPECT_EQ(dbf.last_field(), c.fields - 1);
    EXPECT_EQ(dbf.record_count(), c.records);
    for (std::size_t i = 0; i < c.first_names.size(); ++i)
      EXPECT_EQ(dbf.get_field_name(static_cast<std::int16_t>(i)), c.first_names[i]);
    // Field and record both count from 0, so {4, 1} is the fifth field of the second record.
    for (const auto& [at, value] : c.values) EXPECT_EQ(dbf.get_field_data(at.first, at.second), value);
    // Every value of every record can be read, and past the end all are empty.
    for (int r = 0; r < c.records; ++r)
      for (int f = 0; f < c.fields; ++f) dbf.get_field_data(f, r);
    // Record c.records is one past the last. Filling a field list makes a pass there and relies on
    // an empty answer.
    for (int f = 0; f < c.fields; ++f) EXPECT_EQ(dbf.get_field_data(f, c.records), "");
  }
}
