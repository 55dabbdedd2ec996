/*
 * Runs small drawings through DxfReader and compares what each entity held when it was returned. A
 * test lists group codes and values as alternating lines, the lines are joined and written to a
 * temporary folder, set_filename opens the file and gathers its layers, and next_entity is then
 * called until at_end. Most tests leave that loop to read_entities and look at snapshots, while
 * those about look-ahead, progress, layers or codes hold the reader themselves. Switches such as
 * set_layered and force_scan must be set before set_filename, because the layer list is built
 * there; entity codes are added after it, because they are matched to that list by position.
 */
#include <gtest/gtest.h>

#include <limits>

#include "formats/dxf/DxfReader.h"
#include "formats/dxf/DxfTestSupport.h"
#include "tables/ColourTable.h"
#include "util/Error.h"

using namespace quillon;
using test::cr_lf;
using test::EntitySnapshot;

namespace {

// A drawing holding only an ENTITIES section with the given lines.
std::string drawing(const std::vector<std::string>& entity_lines) {
  std::vector<std::string> lines = {"  0", "SECTION", "  2", "ENTITIES"};
  lines.insert(lines.end(), entity_lines.begin(), entity_lines.end());
  for (const char* l : {"  0", "ENDSEC", "  0", "EOF"}) lines.emplace_back(l);
  return cr_lf(lines);
}

// Expected colours come from the same table file that DxfServices points the reader to, so the
// tests check which entry was chosen and hold no colour values of their own.
std::int32_t table_rgb(int index) {
  ColourTable table(QUILLON_BIN_DIR);
  return table.rgb_for(static_cast<std::int16_t>(index));
}

// GoogleTest builds a new fixture for each test, so the folder, the recorded messages and the
// queued answers start empty every time.
class DxfReaderTest : public ::testing::Test {
 protected:
  // Goes through the overload of read_entities that makes its own reader, so nothing carries over
  // between two calls except the services. Tests that need the reader afterwards build one
  // themselves.
  std::vector<EntitySnapshot> read(const std::string& bytes) {
    return test::read_entities(dir.write("in.dxf", bytes), services);
  }
  test::TempDir dir;
  test::DxfServices services;
};

}  // namespace

// The layer is written with spaces around it and must come back without them, or it would not
// match the same name elsewhere.
TEST_F(DxfReaderTest, LineHasTwoVerticesLayerColourAndTableRgb) {
  const auto got = read(drawing({"  0", "LINE", "  8", " WALLS ", " 62", "3", " 10", "0", " 20", "0", " 30", "0",
                                 " 11", "10", " 21", "5", " 31", "0"}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, kind::Lines);
  EXPECT_EQ(got[0].layer, "WALLS");
  EXPECT_EQ(got[0].colour, 3);
  EXPECT_EQ(got[0].rgb, table_rgb(3));
  // Guards the line before it: if the table gave 0 for every number, both sides there would be
  // equal and prove nothing.
  EXPECT_NE(got[0].rgb, 0);
  EXPECT_EQ(got[0].x, (std::vector<double>{0, 10}));
  EXPECT_EQ(got[0].y, (std::vector<double>{0, 5}));
  EXPECT_EQ(got[0].code, kDefaultCode);
}

// Group 39 has the value 10, which is also the code for x. A reader that dropped the code 39 but
// not its value would take that 10 as a code and the following " 10" as its coordinate, giving x
// 10 in place of 1.5 for the circle and 3 for the arc.
TEST_F(DxfReaderTest, CircleAndArcSkipUnlistedGroupsWithTheirValues) {
  const auto got = read(drawing({"  0", "CIRCLE", "  8", "0", " 39", "10", " 10", "1.5", " 20", "2.5", " 30", "0",
                                 " 40", "4", " 62", "5", "  0", "ARC", " 39", "10", " 10", "3", " 20", "4", " 30",
                                 "0", " 40", "2", " 50", "30", " 51", "120.5", "  6", "DASHED"}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, kind::Circle);
  EXPECT_EQ(got[0].x, std::vector<double>{1.5});
  EXPECT_EQ(got[0].y, std::vector<double>{2.5});
  EXPECT_EQ(got[0].rad, 4.0f);
  EXPECT_EQ(got[0].colour, 5);
  EXPECT_EQ(got[1].kind, kind::Arc);
  EXPECT_EQ(got[1].x.size(), 1u);
  EXPECT_EQ(got[1].rad, 2.0f);
  EXPECT_EQ(got[1].ang_start, 30.0f);
  EXPECT_EQ(got[1].ang_end, 120.5f);
  EXPECT_EQ(got[1].line_style, "DASHED");
}

TEST_F(DxfReaderTest, TextColourJustificationAndAlignmentPoint) {
  const auto got = read(drawing({
      "  0", "TEXT", "  8", "T", " 62", "256", " 10", "5", " 20", "6", " 30", "0", " 11", "7", " 21", "8", " 31", "0",
      " 40", "2.5", "  1", " Well A ", " 50", "45", " 72", "1", " 73", "2",
      "  0", "TEXT", " 10", "1", " 20", "1", "  1", "plain", " 40", "3.5",
      "  0", "ATTRIB", " 10", "1", " 20", "1", " 72", "2",
      "  0", "TEXT", " 11", "9", " 21", "10", "  1", "aligned only",
  }));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, kind::Text);
  EXPECT_EQ(got[0].colour, 7);  // 256: by layer, and no LAYER table names T
  // The lower hex digit is group 72 and the upper one group 73: 1 and 2 give 0x21.
  EXPECT_EQ(got[0].text_just, 0x21);
  // With both points present the alignment point in groups 11 and 21 wins over the insertion point
  // 5, 6, and the text still has a single vertex.
  EXPECT_EQ(got[0].x, std::vector<double>{7});
  EXPECT_EQ(got[0].y, std::vector<double>{8});
  // Spaces around the string belong to the text and are kept, unlike those around a layer or block
  // name.
  EXPECT_EQ(got[0].text, " Well A ");
  EXPECT_EQ(got[0].text_size, 2);  // halves to even
  EXPECT_EQ(got[0].text_ang, 45);
  // Neither 72 nor 73 is given here, and the result is 0x10: a missing 73 leaves the upper digit
  // at 1. The ATTRIB below has 72 alone, with value 2, and so gives 0x12.
  EXPECT_EQ(got[1].text_just, 0x10);
  EXPECT_EQ(got[1].text_size, 4);
  EXPECT_EQ(got[2].text_just, 0x12);
  // An alignment point without an insertion point is the text's one vertex.
  EXPECT_EQ(got[3].x, std::vector<double>{9});
  EXPECT_EQ(got[3].y, std::vector<double>{10});
}

// Both records give one vertex and the same kind, so the text tells them apart: an INSERT carries
// its block name, trimmed, and a plain POINT the fixed word NOSTATUS.
TEST_F(DxfReaderTest, InsertAndPointArePointEntities) {
  const auto got = read(drawing({"  0", "INSERT", "  8", "WELLS", "  2", " WELL ", " 10", "100", " 20", "200", " 30",
                                 "0", " 62", "4", "  0", "POINT", " 10", "1", " 20", "2", " 62", "9"}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, kind::Points);
  EXPECT_EQ(got[0].text, "WELL");
  EXPECT_EQ(got[0].x, std::vector<double>{100});
  EXPECT_EQ(got[0].y, std::vector<double>{200});
  EXPECT_EQ(got[0].colour, 4);
  EXPECT_EQ(got[1].text, "NOSTATUS");
  EXPECT_EQ(got[1].colour, 9);
}

// The 0, 0, 0 on the POLYLINE record itself must not become a vertex, so x starts with 1. Later
// vertices overwrite what the polyline held: the layer goes from P to Q and the colour to 7. Group
// 70 of a VERTEX is a different flag, and its 0 must not open the closed line.
TEST_F(DxfReaderTest, ClosedPolylineSkipsItsOwnPointAndTakesVertexValues) {
  const auto got = read(drawing({
      "  0", "POLYLINE", "  8", "P", " 66", "1", " 10", "0", " 20", "0", " 30", "0", " 70", "1", " 62", "300",
      "  0", "VERTEX", "  5", "1F", "  8", "P", " 10", "1", " 20", "2", " 30", "3", " 70", "0", " 42", "0.5",
      "  0", "VERTEX", "  8", "Q", " 10", "4", " 20", "5", " 30", "6", " 62", "7",
      "  0", "SEQEND", "  8", "P",
      "  0", "LWPOLYLINE", " 90", "3", " 70", "129", " 10", "1", " 20", "1", " 10", "2", " 20", "2", " 10", "3",
      " 20", "1",
      "  0", "SPLINE", " 70", "8", " 10", "0", " 20", "0", " 30", "0", " 10", "5", " 20", "5", " 30", "0",
  }));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, kind::Polyline);
  EXPECT_EQ(got[0].closed, 1);
  EXPECT_EQ(got[0].x, (std::vector<double>{1, 4}));
  EXPECT_EQ(got[0].z, (std::vector<float>{3, 6}));
  EXPECT_EQ(got[0].layer, "Q");
  EXPECT_EQ(got[0].colour, 7);
  // Closed is the lowest bit of group 70, not the whole number: 129 is 128 + 1 and closes the
  // line, while the 8 of the spline below leaves it open.
  EXPECT_EQ(got[1].closed, 1);
  EXPECT_EQ(got[1].x, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(got[2].closed, 0);
  EXPECT_EQ(got[2].x, (std::vector<double>{0, 5}));
}

// An empty polyline has no vertex, so read_entities would leave it out even if the reader returned
// it. What counts is that SEQEND ends the search for vertices and the LINE behind it is not
// swallowed.
TEST_F(DxfReaderTest, PolylineWithoutVerticesEndsAtItsSeqend) {
  const auto got = read(drawing({"  0", "POLYLINE", " 66", "1", "  0", "SEQEND", "  0", "LINE", " 10", "1", " 20",
                                 "1", " 11", "2", " 21", "2"}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, kind::Lines);
}

TEST_F(DxfReaderTest, PolyfaceMeshLosesFaceRecordsFromTheFirstNegativeIndex) {
  // Corners and face records are built with the same flags, 192, so here only groups 71 to 73 tell
  // them apart.
  auto vertex = [](const std::string& x, std::vector<std::string> extra) {
    std::vector<std::string> v = {"  0", "VERTEX", " 10", x, " 20", "0", " 30", "0", " 70", "192"};
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
  };
  std::vector<std::string> lines = {"  0", "POLYLINE", " 66", "1", " 70", "64"};
  // Six records go in: corners at x 1, 2 and 3, then three face records at x 0. The second face
  // record holds -3, so it and the third go, though the third has positive indices only. The first
  // stays as a vertex, which is the 0 at the end of the expected list.
  for (const auto& part : {vertex("1", {}), vertex("2", {}), vertex("3", {}),
                           vertex("0", {" 71", "1", " 72", "2", " 73", "3"}),
                           vertex("0", {" 71", "1", " 72", "-3", " 73", "4"}),
                           vertex("0", {" 71", "2", " 72", "3", " 73", "4"})})
    lines.insert(lines.end(), part.begin(), part.end());
  lines.insert(lines.end(), {"  0", "SEQEND"});
  const auto got = read(drawing(lines));
  ASSERT_EQ(got.size(), 1u);
  // The face record before the negative index stays; it and every later one is removed after.
  EXPECT_EQ(got[0].x, (std::vector<double>{1, 2, 3, 0}));
}

TEST_F(DxfReaderTest, EllipseIsSkippedAndTheCallReturnsTheNextEntity) {
  DxfReader reader(services);
  reader.set_filename(dir.write("e.dxf", drawing({"  0", "ELLIPSE", " 10", "9", " 20", "9", " 40", "1", "  0",
                                                  "POINT", " 10", "3", " 20", "4"})));
  Entity e;
  reader.next_entity(e);
  EXPECT_EQ(e.kind, kind::Points);
  EXPECT_EQ(e.x(0), 3);
  // An entity ends only where the next record begins, so the reader has already taken that
  // record's code line. It keeps the line for the next call, which would otherwise start at ENDSEC
  // without its 0.
  EXPECT_EQ(reader.pending_line(), "  0");
  EXPECT_FALSE(reader.at_end());
  // One record serves all calls and the caller clears it in between, as read_entities does. A
  // vertex left from the POINT would make the empty result below look like an entity.
  e.clear();
  // After the last entity the next call reads to the end and gives no vertex.
  reader.next_entity(e);
  EXPECT_EQ(e.last_vertex(), -1);
  EXPECT_TRUE(reader.at_end());
  // Progress counts whole 128-byte units.
  const double length = static_cast<double>(test::read_file_bytes(reader.filename()).size());
  // The result is a percentage of the length, so it can stay below 100 at the end: 300 bytes hold
  // two whole units, and 2 * 12800 / 300 is about 85.3, that is 256 of 300 bytes.
  EXPECT_DOUBLE_EQ(reader.progress(), static_cast<double>(static_cast<long>(length) / 128) * 12800 / length);
}

TEST_F(DxfReaderTest, ValueLineNamingAnEntityStartsOne) {
  // A layer named TEXT after the group 8 of a SEQEND is read as the start of a TEXT.
  const auto got = read(drawing({"  0", "POLYLINE", "  0", "VERTEX", " 10", "1", " 20", "1", "  0", "SEQEND", "  8",
                                 "TEXT", " 10", "5", " 20", "6", "  1", "x", "  0", "ENDBLK"}));
  // The polyline is complete at its SEQEND, with the vertex 1, 1. The groups behind the layer
  // value then fill a text at 5, 6, so no line is lost between the two.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].kind, kind::Text);
  EXPECT_EQ(got[1].x, std::vector<double>{5});
}

TEST_F(DxfReaderTest, EntityCodeComesFromTheLayerPosition) {
  DxfReader reader(services);
  reader.set_filename(dir.write("c.dxf", drawing({"  0", "POINT", "  8", "B", " 10", "1", " 20", "1", "  0", "POINT",
                                                  "  8", "C", " 10", "1", " 20", "1"})));
  // The layer list is filled by set_filename, in order of appearance. Codes run parallel to it, so
  // the single code added next belongs to B, and C finds none at its position.
  ASSERT_EQ(reader.layers().items(), (std::vector<std::string>{"B", "C"}));
  reader.codes().add("1111111");
  const auto got = test::read_entities(reader);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].code, "1111111");
  EXPECT_EQ(got[1].code, kDefaultCode);  // no code at position 2
}

// One colour number on one kind of record. PrintTo makes a failure show the record and its group
// 62 in place of the raw bytes of the struct.
struct ColourCase {
  const char* entity;  // record name
  const char* value;   // group 62 as written
  int expected;
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.entity << " 62=" << c.value; }
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DxfColourRule : public DxfReaderTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(DxfColourRule, ColourByte) {
  const auto& c = GetParam();
  std::vector<std::string> lines = {"  0", c.entity, " 62", c.value, " 10", "1", " 20", "1"};
  // A polyline needs a vertex to be kept by read_entities, so its group 62 stands on the POLYLINE
  // record and the vertex brings no colour that could replace it.
  if (std::string(c.entity) == "POLYLINE") lines = {"  0", "POLYLINE", " 62", c.value, "  0", "VERTEX", " 10", "1", " 20", "1", "  0", "SEQEND"};
  const auto got = read(drawing(lines));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].colour, c.expected);
  // The RGB must follow the colour after the layer rule was applied: for 256 it is the table entry
  // of 7. A value that is no number, such as "red", counts as 0 and raises no error, unlike a bad
  // radius or text height.
  EXPECT_EQ(got[0].rgb, table_rgb(c.expected));
}

// Every kind alike: 0 (by block) to 255 kept, negative (layer off) by its size, 256 (by layer) and
// numbers past the palette the layer's colour: 7 here, where no LAYER table names the layer.
INSTANTIATE_TEST_SUITE_P(Kinds, DxfColourRule,
                         ::testing::Values(ColourCase{"LINE", "255", 255}, ColourCase{"LINE", "256", 7},
                                           ColourCase{"POINT", "-3", 3}, ColourCase{"CIRCLE", "1000", 7},
                                           ColourCase{"LWPOLYLINE", "2.5", 2}, ColourCase{"LINE", "red", 0},
                                           ColourCase{"ARC", "0", 0}, ColourCase{"INSERT", "12", 12},
                                           ColourCase{"TEXT", "255", 255}, ColourCase{"TEXT", "-256", 7},
                                           ColourCase{"POLYLINE", "256", 7}, ColourCase{"POLYLINE", "-9", 9}));

// Halves go to the even neighbour, so 3.5 becomes 4 while the 2.5 in the cases above becomes 2.
// Numbers past 255 must not wrap round: 510 modulo 256 would be 254, a valid but wrong colour.
TEST(DxfColourNumber, RuleOnNumbers) {
  EXPECT_EQ(detail::dxf_colour_number(3.5), 4);
  EXPECT_EQ(detail::dxf_colour_number(0), 0);
  EXPECT_EQ(detail::dxf_colour_number(256), detail::kByLayer);
  EXPECT_EQ(detail::dxf_colour_number(510), detail::kByLayer);
  EXPECT_EQ(detail::dxf_colour_number(-255), 255);
  // Converting infinity to an integer is undefined in C++, so the range has to be tested while the
  // number is still a double.
  EXPECT_EQ(detail::dxf_colour_number(std::numeric_limits<double>::infinity()), detail::kByLayer);
}

TEST_F(DxfReaderTest, ByLayerTakesTheColourOfTheLayerTableEntry) {
  // The entries differ on purpose in what surrounds the colour: Walls has further groups before
  // its name and after its colour, OFF has a negative number, and BARE has no group 62.
  const std::vector<std::string> head = {
      "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "3",
      "  0", "LAYER", "  5", "10", "100", "AcDbLayerTableRecord", "  2", "Walls", " 70", "0", " 62", "3", "  6", "CONTINUOUS",
      "  0", "LAYER", "  2", "OFF", " 70", "0", " 62", "-5",
      "  0", "LAYER", "  2", "BARE", " 70", "0",
      "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"};
  struct Case {
    std::vector<std::string> groups;  // after the layer group
    const char* layer;
    int colour;
  } cases[] = {
      {{}, "Walls", 3},                 // no group 62: by layer
      {{" 62", "256"}, "WALLS", 3},     // by layer, the name in another letter case
      {{" 62", "0"}, "Walls", 0},       // by block stays
      {{" 62", "4"}, "Walls", 4},
      {{}, "OFF", 5},                   // a layer switched off keeps its colour
      {{}, "BARE", 7},                  // an entry without a colour
      {{" 62", "256"}, "MISSING", 7},   // a layer the table does not hold
  };
  // One LINE per case goes into a single file, so a colour that stuck from one entity to the next
  // would show in the case after it.
  std::vector<std::string> lines = head;
  for (const auto& c : cases) {
    lines.insert(lines.end(), {"  0", "LINE", "  8", c.layer});
    lines.insert(lines.end(), c.groups.begin(), c.groups.end());
    lines.insert(lines.end(), {" 10", "0", " 20", "0", " 11", "1", " 21", "1"});
  }
  lines.insert(lines.end(), {"  0", "ENDSEC", "  0", "EOF"});
  // Layer colours must be found whether or not the reader builds its list of layer names, so both
  // rounds expect the same results.
  for (const bool layered : {true, false}) {
    DxfReader reader(services);
    reader.set_layered(layered);
    reader.set_filename(dir.write("bylayer.dxf", cr_lf(lines)));
    const auto got = test::read_entities(reader);
    // Asserted before the loop, because got and cases are compared by index.
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].colour, cases[i].colour);
      EXPECT_EQ(got[i].rgb, table_rgb(cases[i].colour));
    }
  }
}

// ROADS stands in the table twice and is listed once. OTHER is used by an entity but is missing
// from the table, so it shows up only when the entities are scanned as well.
TEST_F(DxfReaderTest, LayerTableNamesInOrderWithoutEntityPass) {
  const std::string bytes = cr_lf({"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "2",
                                  "  0", "LAYER", "  2", "ROADS", " 62", "8", "  0", "LAYER", "  2", "WELLS", "  0",
                                  "LAYER", "  2", "ROADS", "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2",
                                  "ENTITIES", "  0", "LINE", "  8", "OTHER", "  0", "ENDSEC", "  0", "EOF"});
  const std::string path = dir.write("t.dxf", bytes);
  DxfReader reader(services);
  reader.set_filename(path);
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"ROADS", "WELLS"}));
  // The flag takes effect at the next set_filename, which builds the list anew: the table names
  // come first again, then OTHER from the entity pass.
  reader.force_scan = true;
  reader.set_filename(path);
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"ROADS", "WELLS", "OTHER"}));
  DxfReader unlayered(services);
  unlayered.set_layered(false);
  unlayered.set_filename(path);
  EXPECT_TRUE(unlayered.layers().empty());
}

namespace {
// The window is handed over as a unique_ptr and may be gone when the test looks at the results, so
// it writes through pointers into the services object, which must outlive it.
struct RecordingWindow : ScanWindow {
  std::vector<double>* values;
  double* maximum;
  RecordingWindow(std::vector<double>* v, double* m) : values(v), maximum(m) {}
  void set_maximum(double m) override { *maximum = m; }
  void set_value(double v) override { values->push_back(v); }
};
// The maximum starts at -1, a size no file can have, so a window whose maximum was never set is
// noticed.
struct ScanServices : test::DxfServices {
  std::vector<double> values;
  double maximum = -1;
  int shown = 0;
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override {
    EXPECT_EQ(kind, ScanKind::Layers);
    ++shown;
    return std::make_unique<RecordingWindow>(&values, &maximum);
  }
};
}  // namespace

TEST_F(DxfReaderTest, EmptyLayerTableFallsBackToTheValuesOfGroup8) {
  // The table holds no entry, so the names must come from the entities. The second LINE writes its
  // code as "8" without padding, which must count like "  8", and the repeated A must not be
  // listed twice.
  std::vector<std::string> lines = {"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", "  0",
                                    "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES", "  0", "LINE",
                                    "  8", "A", " 62", "8", "  0", "LINE", "8", "B", "  8", "A"};
  // Each pair takes 38 bytes with its line ends, so the padding adds 1520 bytes and the scan
  // passes several 128-byte units; a very short file would give hardly any progress to check.
  for (int i = 0; i < 40; ++i) lines.insert(lines.end(), {"999", "padding padding padding padding"});
  lines.insert(lines.end(), {"  0", "ENDSEC", "  0", "EOF"});
  const std::string bytes = cr_lf(lines);
  ScanServices scan;
  DxfReader reader(scan);
  reader.set_filename(dir.write("s.dxf", bytes));
  // The colour value 8 is a value, not a layer code: the code line after it names no layer.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(scan.shown, 1);
  EXPECT_EQ(scan.maximum, static_cast<double>(bytes.size()));
  ASSERT_FALSE(scan.values.empty());
  // The maximum is the full size, but values move in whole units: a file of 1700 bytes would end
  // at 13 * 128 = 1664.
  EXPECT_EQ(scan.values.back(), static_cast<double>(bytes.size() / 128 * 128));
  // Events are handled once for every progress value, which keeps the window alive during a long
  // scan.
  EXPECT_EQ(static_cast<int>(scan.values.size()), scan.events);
}

TEST_F(DxfReaderTest, AnyLineEndsReadAlike) {
  const std::vector<std::string> lines = {"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", "  8", "L", " 10", "1",
                                          " 20", "2", " 11", "3", " 21", "4", "  0", "ENDSEC", "  0", "EOF"};
  std::string lf, cr, mixed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lf += lines[i] + "\n";
    cr += lines[i] + "\r";
    // The first four lines end in CR LF, then CR and LF take turns. A choice made from the start
    // of the file alone would therefore go wrong further down. Text stands between all line ends,
    // so no CR and LF meet there by chance.
    mixed += lines[i] + (i < 4 ? "\r\n" : (i % 2 ? "\n" : "\r"));
  }
  for (const auto& bytes : {cr_lf(lines), lf, cr, mixed}) {
    // New services for each form, so the Yes that DxfServices gives by default answers any repair
    // question.
    test::DxfServices s;
    const auto got = test::read_entities(dir.write("le.dxf", bytes), s);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].x, (std::vector<double>{1, 3}));
    EXPECT_EQ(got[0].y, (std::vector<double>{2, 4}));
  }
}

TEST_F(DxfReaderTest, BareLineFeedsAskTheRepairQuestion) {
  const std::string lf = "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n 10\n1\n 20\n2\n  0\nEOF\n";
  const std::string path = dir.write("u.dxf", lf);
  {
    test::DxfServices s;  // Yes: the file is repaired in place
    EXPECT_EQ(test::read_entities(path, s).size(), 1u);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].title, "Problem with Input");
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(test::read_file_bytes(path), crlf);
  }
  // The first file now has CR LF ends and would raise no question, so the second half needs a new
  // one.
  const std::string again = dir.write("v.dxf", lf);
  test::DxfServices cancel;
  // A queued answer takes precedence: DxfServices says Yes by itself only while the queue is
  // empty.
  cancel.message_answers.push_back(MsgResult::Cancel);
  DxfReader reader(cancel);
  // Cancel ends the run: no error, and nothing is open.
  EXPECT_THROW(reader.set_filename(again), RunCancelled);
  // Cancel must come before anything is written, so the bytes are still those of the original.
  EXPECT_EQ(test::read_file_bytes(again), lf);
  Entity entity;
  reader.next_entity(entity);  // nothing open: returns at once
  EXPECT_EQ(entity.last_vertex(), -1);
  EXPECT_TRUE(reader.at_end());
}

// A broken drawing with the error it must raise. Where says is null, the message need only contain
// the path and line; otherwise the whole text is compared.
struct ErrorCase {
  const char* name;
  std::string bytes;
  int number;
  int line;            // the line the location names
  bool at_set_filename;  // raised by the layer scan
  const char* says = nullptr;  // the message after the path; else it goes on with ", line N"
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class DxfReaderErrors : public DxfReaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DxfReaderErrors, NameFileAndLine) {
  const auto& c = GetParam();
  const std::string path = dir.write("bad.dxf", c.bytes);
  DxfReader reader(services);
  // The flag decides where the failure has to appear: with true the layer list is built inside
  // set_filename, with false no list is built and the error is left to the reading after it. Both
  // calls therefore stand in the try block.
  reader.set_layered(c.at_set_filename);
  try {
    reader.set_filename(path);
    test::read_entities(reader);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_EQ(e.where().file, path);
    EXPECT_EQ(e.where().line, c.line) << e.what();
    // Errors about the file as a whole give no line in their text, though the location still holds
    // one, which was checked just above.
    if (c.says)
      EXPECT_EQ(std::string(e.what()), path + c.says);
    else
      EXPECT_NE(std::string(e.what()).find(path + ", line " + std::to_string(c.line)), std::string::npos) << e.what();
  }
}

// For a value that is no number the line is that of the value: in RadiusNotANumber four lines of
// frame and eight of the circle make 12. For a file that ends too early it is the last line
// present, such as 7 in EntityCutOff. The height "1,5" must fail as a whole and not be read as 1
// up to the comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfReaderErrors,
    ::testing::Values(
        ErrorCase{"NoEntitiesSection", cr_lf({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC", "  0", "EOF"}), 321, 8, false,
                  " is not a DXF file (no ENTITIES section) (error 321)"},
        ErrorCase{"LayerScanFindsNothing", cr_lf({"  0", "SECTION", "  2", "HEADER", "  0", "EOF"}), 321, 6, true,
                  " is not a DXF file (no ENTITIES section) (error 321)"},
        ErrorCase{"LayerTableWithoutEntities", cr_lf({"  0", "TABLE", "  2", "LAYER", "  2", "WELLS", "  0", "ENDTAB"}), 321,
                  8, false, " is not a DXF file (no ENTITIES section) (error 321)"},
        ErrorCase{"LayerTableCutOff", cr_lf({"  0", "TABLE", "  2", "LAYER", "  0", "LAYER", "  2"}), 62, 7, true},
        ErrorCase{"RadiusNotANumber", drawing({"  0", "CIRCLE", " 10", "0", " 20", "0", " 40", "big"}), 13, 12, false},
        ErrorCase{"TextHeightNotANumber", drawing({"  0", "TEXT", " 40", "1,5"}), 13, 8, false},
        ErrorCase{"JustificationNotANumber", drawing({"  0", "TEXT", " 72", ""}), 13, 8, false},
        ErrorCase{"EntityCutOff", cr_lf({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", " 10"}), 62, 7, false},
        ErrorCase{"PolylineCutOff", cr_lf({"  0", "SECTION", "  2", "ENTITIES", "  0", "POLYLINE", "  0", "VERTEX", " 10", "1"}), 62, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure has to arrive as an exception that carries the path. No message box may come first,
// since the caller decides how to report it.
TEST_F(DxfReaderTest, MissingFileIsAnErrorNamingIt) {
  DxfReader reader(services);
  const std::string path = dir.file("absent.dxf");
  try {
    reader.set_filename(path);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.where().file, path);
  }
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(DxfReaderTest, FixtureWithEveryKind) {
  // The fixture is read as bytes and written to the temporary folder, because a repair would
  // change the file it is given.
  const auto got = test::read_entities(dir.write("k.dxf", test::read_file_bytes(std::string(QUILLON_FIXTURES_DIR) + "/dxf/every_kind.dxf")), services);
  std::vector<std::pair<int, std::size_t>> kinds_and_vertices;
  for (const auto& e : got) kinds_and_vertices.emplace_back(e.kind, e.x.size());
  // LINE, POINT, INSERT, CIRCLE, ARC, TEXT, (ELLIPSE skipped), POLYLINE, polyface mesh without its
  // face record, LWPOLYLINE, SPLINE, ATTRIB.
  EXPECT_EQ(kinds_and_vertices, (std::vector<std::pair<int, std::size_t>>{
                                    {1, 2}, {0, 1}, {0, 1}, {4, 1}, {6, 1}, {3, 1}, {2, 2}, {2, 3}, {2, 3}, {2, 4}, {3, 1}}));
  // DxfServices records the repair question even when it answers by itself, so an empty list shows
  // that none was asked for this file.
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(DxfReaderTest, RgbComesFromTheTableInTheProgramFolder) {
  // Motorola order: blue, green, red after the three leading bytes.
  std::string table(3 + 3 * 8, '\0');
  // The table has eight entries, 0 to 7. Entry 5 starts at byte 3 + 15 = 18, and its three bytes
  // differ so that a swapped order would change the result.
  table[3 + 3 * 5 + 0] = '\x30';  // blue
  table[3 + 3 * 5 + 1] = '\x20';  // green
  table[3 + 3 * 5 + 2] = '\x10';  // red
  test::TempDir program;
  program.write(kColourTableName, table);
  test::DxfServices own_table;
  // Replaces the folder set by the constructor. It has to happen before the reader is made, or the
  // usual table could be read.
  own_table.program_folder_path = program.path().string();
  const auto got = test::read_entities(
      dir.write("rgb.dxf", drawing({"  0", "POINT", " 62", "5", " 10", "1", " 20", "1", "  0", "POINT", " 62", "200",
                                    " 10", "1", " 20", "1"})),
      own_table);
  ASSERT_EQ(got.size(), 2u);
  // Red is the lowest byte of the number although it comes last in the file: 16 + 8192 + 3145728 =
  // 3153936. Entry 200 would start at byte 603 of a table with 27.
  EXPECT_EQ(got[0].rgb, 0x10 + 256 * 0x20 + 65536 * 0x30);
  EXPECT_EQ(got[1].rgb, 0);  // beyond the end of the table: black
}
