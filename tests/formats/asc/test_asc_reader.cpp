/*
 * Feeds AsciiReader files written to temporary folders, most of them a few lines long, and checks
 * the entities, layers, codes, progress and errors that come back. Setting the file name already
 * runs the layer scan, so scan threads are set before it and codes are added after it, once the
 * layer list they are matched with exists. Entities are then fetched one call at a time until the
 * reader is at its end, with the record cleared between calls; the helpers do this and drop calls
 * that gave no vertex. Tables of cases drive the parameterised suites, one row for each form of
 * point line, text record, colour or malformed record.
 */
#include "formats/asc/AsciiReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/asc/AsciiTestSupport.h"
#include "formats/asc/AsciiVocabulary.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {
namespace {

using test::cr_lf;
using test::read_calls;
using test::read_entities;
using test::ScanRecordingServices;
using test::TempDir;
using test::xs;
using test::ys;

// Takes the services from the caller so that a test can choose what the reader talks to. The
// entities are returned by value, so they outlive the reader and the folder, both local to this
// call. Calls without a vertex are left out, so tests of empty calls use read_calls instead.
std::vector<Entity> read_text_file(const std::string& bytes, Services& services) {
  TempDir dir;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", bytes));
  return read_entities(reader);
}

// For tests that never look at the services: a fresh scripted set for each read, so nothing
// carries over from one read to the next.
std::vector<Entity> read_text_file(const std::string& bytes) {
  test::ScriptedServices services;
  return read_text_file(bytes, services);
}

// ---- point lines inside a block ----

struct PointLineCase {
  const char* name;
  const char* line;
};

// GoogleTest finds PrintTo by argument lookup and uses it to show a parameter; without it a
// failing case would be shown as the raw bytes of the struct. The other case structs below have
// theirs for the same reason.
void PrintTo(const PointLineCase& c, std::ostream* os) { *os << c.name; }

class AsciiPointLines : public ::testing::TestWithParam<PointLineCase> {};

// Fields split at every separator, whatever the line's length and wherever the separators fall:
// checked against a split made character by character.
TEST(AsciiFields, SplitAtEverySeparatorOfLinesOfAnyLength) {
  // One vector serves all the lines, so split_fields has to replace its contents: fields left over
  // from a longer line would make the next comparison fail.
  std::vector<std::string_view> fields;
  // Length 0 is included because an empty line still counts as one empty field, not as none.
  for (std::size_t length = 0; length <= 70; ++length) {
    for (std::size_t step = 1; step <= 17; ++step) {
      std::string line;
      // Every step-th character is a separator: step 3 and length 6 give "ab,de,", which must
      // split into "ab", "de" and a final empty field. Step 1 makes a line of separators only, and
      // a step greater than the length a line with none.
      for (std::size_t i = 0; i < length; ++i) line += (i % step == step - 1) ? ',' : static_cast<char>('a' + i % 26);
      std::vector<std::string> expected(1);
      for (const char c : line) {
        if (c == ',') expected.emplace_back();
        else expected.back() += c;
      }
      asc::split_fields(line, ',', fields);
      // The fields are views into the line, so they are copied into strings and compared while the
      // line still exists.
      ASSERT_EQ(std::vector<std::string>(fields.begin(), fields.end()), expected) << '"' << line << '"';
    }
  }
}

// A vertex line's fields read as they would cut out of the line, whatever follows them.
TEST(AsciiFields, VertexFieldsReadAsCutOut) {
  // Each line has at least three fields, since the checks below index fields 1 and 2. They cover
  // empty fields, cut-off exponents, a lone sign, spaces inside numbers and a second decimal
  // point.
  const char* const lines[] = {"XY,1,2,3", "XY,1,,3", "XY,1, 2 5 ,x", "XY,1,2e,3", "XY,1,-,3", "XY,1,1e2,3",
                               "XY,1,2E, 1", "XY,,7", "XY, 4 ,8", "XY,1,2.5.6,7", "XY,3,4 ", "XY,3,"};
  for (const char* line : lines) {
    std::vector<std::string_view> fields;
    asc::split_fields(line, ',', fields);
    // The plain vertex after the line under test shows that an odd number neither ends the block
    // nor disturbs the line that follows.
    const auto entities = read_text_file(cr_lf({"LINE, , , , ,RED", line, "XY,9,9"}));
    ASSERT_EQ(entities.size(), 1u) << line;
    // parse_lenient on the separately cut field is the reference. A reader that parses straight
    // from the whole line must not run on past the comma: in "XY,1,2e,3" the y field is "2e", and
    // the 3 behind the comma must not become its exponent.
    EXPECT_EQ(xs(entities[0]), (std::vector<double>{parse_lenient(fields[1]), 9})) << line;
    EXPECT_EQ(ys(entities[0]), (std::vector<double>{parse_lenient(fields[2]), 9})) << line;
  }
}

// All forms must give the same vertex (1.5, 2.5), so the expected values stand here and not in the
// table. Spaces inside a number are dropped ("1 .5" is 1.5), and 15E-1 and 0.25e1 are the same two
// values in exponent form.
TEST_P(AsciiPointLines, AreTheVertex) {
  const auto entities = read_text_file(cr_lf({"LINE, , , , ,RED", GetParam().line, "XY,3,4"}));
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{1.5, 3}));
  EXPECT_EQ(ys(entities[0]), (std::vector<double>{2.5, 4}));
}

// The case name becomes part of the test name, so it has to be unique within the suite and made of
// letters and digits, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Forms, AsciiPointLines,
    ::testing::Values(PointLineCase{"NoSpaces", "XY,1.5,2.5"}, PointLineCase{"SpaceAfterFirstComma", "XY, 1.5,2.5"},
                      PointLineCase{"SpaceForFirstComma", "XY 1.5, 2.5"},
                      PointLineCase{"SpaceAfterEachComma", "XY, 1.5, 2.5"},  // the writer's own form
                      PointLineCase{"LowerCase", "xy,1.5,2.5"}, PointLineCase{"MoreFields", "XY,1.5, 2.5, 7"},
                      PointLineCase{"SpacesInsideNumbers", "XY,1 .5,2. 5"}, PointLineCase{"Exponent", "XY,15E-1,0.25e1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Coordinates of XY lines never fail on bad text: "12abc" gives 12, while an empty field or a word
// such as "none" gives 0. TEXT records are strict instead, as the error cases further down show.
TEST(AsciiReader, LenientCoordinatesTakeTheLeadingNumber) {
  const auto entities = read_text_file(cr_lf({"LINE, , , , ,RED", "XY,12abc,", "XY,none,-3.5x"}));
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{12, 0}));
  EXPECT_EQ(ys(entities[0]), (std::vector<double>{0, -3.5}));
}

// ---- blocks, vectors, polygons ----

TEST(AsciiReader, LineAndPolygonBlocksEndAtTheNextRecord) {
  // The METAFILE line yields no entity, and each block ends only when the next record line is met.
  // The spaces around " RED " are trimmed from a block's layer, unlike that of a top-level VECTOR.
  const auto entities = read_text_file(cr_lf({"METAFILE,MAP,,0,0,0", "LINE, , , , , RED ", "XY,1,2", "XY,3,4",
                                             "POLYGON, , , , ,BLUE", "XY,5,6", "XY,7,8", "XY,9,10", "LINE, , , , ,GREEN",
                                             "XY,0,0"}));
  ASSERT_EQ(entities.size(), 3u);
  EXPECT_EQ(entities[0].kind, kind::Polyline);
  EXPECT_EQ(entities[0].closed, 0);
  EXPECT_EQ(entities[0].layer, "RED");
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{1, 3}));
  // A polygon differs from a line only in this flag, 255 against 0; its first vertex is not
  // repeated at the end, so three XY lines stay three vertices.
  EXPECT_EQ(entities[1].closed, 255);
  EXPECT_EQ(entities[1].layer, "BLUE");
  EXPECT_EQ(ys(entities[1]), (std::vector<double>{6, 8, 10}));
  EXPECT_EQ(entities[2].layer, "GREEN");
  // The last index is -1 when there are no values: XY lines store no z at all rather than zeros.
  EXPECT_EQ(entities[2].last_z(), -1);
}

// The VECTOR overwrites vertices 0 and 1, so x goes from 1, 2, 3 to 10, 12, 3, and the next XY
// line appends 4 as the fourth vertex. Only the TEXT record ends the block.
TEST(AsciiReader, VectorInsideABlockReplacesTheFirstTwoVerticesAndTheBlockGoesOn) {
  const auto entities = read_text_file(
      cr_lf({"LINE, , , , ,RED", "XY,1,1", "XY,2,2", "XY,3,3", "VECTOR,10,11,12,13,RED", "XY,4,4", "TEXT,A,0,0,1"}));
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{10, 12, 3, 4}));
  EXPECT_EQ(ys(entities[0]), (std::vector<double>{11, 13, 3, 4}));
  EXPECT_EQ(entities[1].kind, kind::Text);
}

// The block has no vertices yet when the VECTOR comes, so there is nothing to replace: it creates
// the first two, and the XY line after it becomes the third.
TEST(AsciiReader, VectorAsFirstLineOfABlockGrowsItToTwoVertices) {
  const auto entities = read_text_file(cr_lf({"LINE, , , , ,RED", "VECTOR,1,2,3,4,RED", "XY,5,6"}));
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{1, 3, 5}));
}

TEST(AsciiReader, TopLevelVectorIsATwoVertexPolylineAndTheNextCallReadsOn) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", cr_lf({"VECTOR, 1, 2 ,3,4, RED", "VECTOR,5,6,7,8,BLUE"})));
  Entity e;
  reader.next_entity(e);
  EXPECT_EQ(e.kind, kind::Polyline);
  EXPECT_EQ(xs(e), (std::vector<double>{1, 3}));
  EXPECT_EQ(ys(e), (std::vector<double>{2, 4}));
  EXPECT_EQ(e.layer, " RED");  // kept as written
  EXPECT_FALSE(reader.at_end());
  // The reader fills the record it is handed, and clearing it between calls is the caller's part,
  // as in read_calls.
  e.clear();
  reader.next_entity(e);
  EXPECT_EQ(xs(e), (std::vector<double>{5, 7}));
  EXPECT_EQ(e.layer, "BLUE");
  EXPECT_TRUE(reader.at_end());
}

// ---- text records ----

struct TextCase {
  const char* name;
  const char* line;
  const char* text;
  double x, y;
  // A whole number: fractions are rounded, with halves going to the even neighbour, so 2.5 becomes
  // 2 and 3.5 becomes 4.
  std::int32_t size;
  double angle;
  // The letters may come in either order, so BL and LB both give 0x10. It stays 0 when the record
  // is too short to have the field.
  std::uint8_t just;
  const char* layer;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class AsciiTextRecords : public ::testing::TestWithParam<TextCase> {};

// Numbers are compared exactly, which works because every value in the table, such as 12.25 or
// -1.25, has an exact binary form.
TEST_P(AsciiTextRecords, FollowTheFieldRules) {
  const TextCase& c = GetParam();
  const auto entities = read_text_file(cr_lf({c.line}));
  ASSERT_EQ(entities.size(), 1u);
  const Entity& e = entities[0];
  EXPECT_EQ(e.kind, kind::Text);
  EXPECT_EQ(e.text, c.text);
  EXPECT_EQ(e.x(0), c.x);
  EXPECT_EQ(e.y(0), c.y);
  EXPECT_EQ(e.text_size, c.size);
  EXPECT_EQ(e.text_angle, c.angle);
  EXPECT_EQ(e.justification, c.just);
  EXPECT_EQ(e.layer, c.layer);
}

// Counting from field 0, the word TEXT, a record holds its text, x, y and size in fields 1 to 4,
// the angle in 6 and the justification in 7, and the last field is the layer whatever the count.
// Commas inside a quoted text do not count as separators: 'N, 'x'' is one field, and only its
// outer quotes are removed.
INSTANTIATE_TEST_SUITE_P(
    Fields, AsciiTextRecords,
    ::testing::Values(
        TextCase{"AllTenFields", "TEXT,'Well A',100,200,10,,45,BL,,RED", "Well A", 100, 200, 10, 45, 0x10, "RED"},
        TextCase{"WriterJustLetters", "TEXT, 'Well A',100,200,10,,45,LB,,RED", "Well A", 100, 200, 10, 45, 0x10, "RED"},
        TextCase{"TopRight", "TEXT,'N',1,2,3,,90,TR,, BLUE ", "N", 1, 2, 3, 90, 0x32, "BLUE"},
        // Eight fields: the angle is read, the justification is not, field 7 is the layer.
        TextCase{"EightFields", "TEXT,'A',1,2,3,,30,GREEN", "A", 1, 2, 3, 30, 0, "GREEN"},
        // Seven fields: neither angle nor justification.
        TextCase{"SevenFields", "TEXT,'A',1,2,3,,RED", "A", 1, 2, 3, 0, 0, "RED"},
        // Five fields: the size field is also the last one.
        TextCase{"FiveFields", "TEXT,A,1,2,3", "A", 1, 2, 3, 0, 0, "3"},
        TextCase{"QuotesOnlyAtTheEnds", "TEXT,  'it's'  ,1,2,3,,RED", "it's", 1, 2, 3, 0, 0, "RED"},
        TextCase{"CommasInsideQuotes", "TEXT, 'N, 'x'',100,200,10,,12.25,CC,,ORANGE", "N, 'x'", 100, 200, 10, 12.25,
                 0x21, "ORANGE"},
        TextCase{"UnclosedQuoteKeepsItsFields", "TEXT,'A,1,2,3,,RED", "A", 1, 2, 3, 0, 0, "RED"},
        TextCase{"LoneQuote", "TEXT,',1,2,3,,RED", "", 1, 2, 3, 0, 0, "RED"},
        TextCase{"SizeHalfToEven", "TEXT,A,1,2,2.5,,RED", "A", 1, 2, 2, 0, 0, "RED"},
        TextCase{"SizeRoundsUp", "TEXT,A,1,2,3.5,,RED", "A", 1, 2, 4, 0, 0, "RED"},
        TextCase{"StrictNumbersAllowSpaces", "text,A, -1.25 , 2E3 ,7,,-12.5,CC,,RED", "A", -1.25, 2000, 7, -12.5, 0x21,
                 "RED"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- colour names: layers, codes and RGB ----

TEST(AsciiReader, LayerScanKeepsEachColourSpellingOnceInOrder) {
  // Spellings are kept exactly as they stand after the last comma, so " RED", "RED" and "red" are
  // three layers. The second BLUE adds nothing, and CYAN is left out because it is no colour name.
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", cr_lf({"METAFILE,MAP,,0,0,0", "LINE, , , , ,BLUE", "XY,1,1",
                                                "LINE, , , , , RED", "XY,1,1", "TEXT,A,1,1,1,,RED", "LINE, , , , ,CYAN",
                                                "XY,1,1", "TEXT,B,1,1,1,,BLUE", "TEXT,C,1,1,1,,red"})));
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"BLUE", " RED", "RED", "red"}));
}

// A file long enough to be scanned in pieces side by side gives the layers of one scan, in its
// order, whichever piece met each spelling first.
TEST(AsciiReader, LayerScanInPiecesKeepsTheOrderOfOneScan) {
  // The first thread count gives the reference, and the others must match it in both layers and
  // entity count.
  TempDir dir;
  const std::vector<std::string> spellings = {"BLUE", " RED", "RED", "red", "GREEN", "Green", " BLUE"};
  std::string bytes = "METAFILE,MAP,,0,0,0\r\n";
  // Five MiB, which makes the file long enough for the scan to be divided.
  const std::size_t size = std::size_t{5} << 20;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    // Spellings come in one by one along the file, the earlier ones met again on the way.
    const std::size_t known = 1 + bytes.size() * spellings.size() / size;
    // The known count grows from 1 to 7 with the file: halfway through it is 1 + 3 = 4. Each
    // increase adds just one new spelling, so first appearances follow the order of the list.
    // Since 7919 is prime and larger than 7, the remainders run through all the known spellings,
    // and early ones keep coming back in later parts of the file.
    bytes += "LINE, , , , ," + spellings[(i * 7919) % known] + "\r\n";
    for (int k = 0; k < 8; ++k) bytes += "XY, 123456.25, 654321.5\r\n";
  }
  const std::string path = dir.write("long.asc", bytes);
  std::vector<std::vector<std::string>> layers;
  std::vector<std::size_t> entities;
  for (int threads : {1, 2, 4, 7}) {
    ScanRecordingServices services;
    AsciiReader reader(services);
    // Must come before set_filename, because the scan runs inside that call.
    reader.set_scan_threads(threads);
    reader.set_filename(path);
    layers.push_back(reader.layers().items());
    EXPECT_EQ(services.scan->maximums.front(), static_cast<double>(bytes.size())) << threads;
    // The last value shown is the size cut down to whole units of 128 bytes by the integer
    // division; 300 bytes, for example, would show 256.
    EXPECT_EQ(services.scan->values.back(), static_cast<double>(bytes.size() / 128 * 128)) << threads;
    entities.push_back(read_entities(reader).size());
  }
  // Guards the comparison below, which lists that are all empty or all too short would pass as
  // well.
  EXPECT_EQ(layers[0].size(), spellings.size());
  for (std::size_t i = 1; i < layers.size(); ++i) {
    EXPECT_EQ(layers[i], layers[0]);
    EXPECT_EQ(entities[i], entities[0]);
  }
}

// Three rules meet here: the scan keeps the raw spelling, a block trims its layer, and the code is
// looked up by exact spelling. The trimmed "RED" therefore finds no layer and takes the default
// code.
TEST(AsciiReader, CodesFollowTheExactLayerSpelling) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", cr_lf({"LINE, , , , , RED", "XY,1,1", "TEXT,A,1,1,1,,GREEN",
                                                "VECTOR,1,2,3,4, RED", "LINE, , , , ,CYAN", "XY,1,1"})));
  ASSERT_EQ(reader.layers().items(), (std::vector<std::string>{" RED", "GREEN"}));
  // Codes belong to layers by position, so they are added in the order of the list: the first goes
  // to " RED", the second to "GREEN".
  reader.codes().add("1111111");
  reader.codes().add("2222222");
  const auto entities = read_entities(reader);
  ASSERT_EQ(entities.size(), 4u);
  EXPECT_EQ(entities[0].layer, "RED");  // trimmed, so it misses " RED"
  EXPECT_EQ(entities[0].code, "0900000");
  EXPECT_EQ(entities[1].code, "2222222");
  EXPECT_EQ(entities[2].layer, " RED");  // a top-level VECTOR keeps the space and matches
  EXPECT_EQ(entities[2].code, "1111111");
  EXPECT_EQ(entities[3].layer, "CYAN");  // no colour name: never a layer
  EXPECT_EQ(entities[3].code, "0900000");
}

// The code list may be shorter than the layer list; BLUE at position 1 has no partner and gets the
// default instead of an error.
TEST(AsciiReader, LayerWithoutCodeGetsTheDefault) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", cr_lf({"TEXT,A,1,1,1,,RED", "TEXT,B,1,1,1,,BLUE"})));
  reader.codes().add("1111111");  // only the first layer has a code
  const auto entities = read_entities(reader);
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0].code, "1111111");
  EXPECT_EQ(entities[1].code, "0900000");
}

struct ColourCase {
  const char* colour;
  // Red in the low byte, then green times 256 and blue times 65536. LIGHTBLUE is 173 + 55296 +
  // 15073280 = 15128749.
  std::int32_t rgb;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.colour; }

class AsciiColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(AsciiColours, SetTheEntityRGB) {
  const ColourCase& c = GetParam();
  const std::string colour = c.colour;
  // The colour is tried in a block, a text and a top-level vector, since each kind of record sets
  // it. The RED text in between leaves 255 behind, which would show in the next record if a colour
  // such as CYAN did not set 0 itself.
  const auto entities = read_text_file(cr_lf({"LINE, , , , ," + colour, "XY,1,1", "TEXT,A,1,1,1,,RED",
                                             "TEXT,A,1,1,1,," + colour, "VECTOR,1,1,2,2," + colour}));
  ASSERT_EQ(entities.size(), 4u);
  EXPECT_EQ(entities[0].rgb, c.rgb);
  EXPECT_EQ(entities[1].rgb, 255);
  EXPECT_EQ(entities[2].rgb, c.rgb);  // nothing of the RED text before lingers
  EXPECT_EQ(entities[3].rgb, c.rgb);
}

// Lower case names are found too, and a word that is no colour name gives 0.
INSTANTIATE_TEST_SUITE_P(Names, AsciiColours,
                         ::testing::Values(ColourCase{"RED", 255}, ColourCase{"GREEN", 60 + 256 * 255},
                                           ColourCase{"LIGHTBLUE", 173 + 256 * 216 + 65536 * 230},
                                           ColourCase{"DARKBLUE", 65536 * 139}, ColourCase{"DARKGREEN", 256 * 100},
                                           ColourCase{"yellow", 255 + 256 * 255}, ColourCase{"CYAN", 0}),
                         [](const auto& info) { return std::string(info.param.colour); });

// ---- the end of the file ----

TEST(AsciiReader, RecordOnTheLastLineAfterABlockIsRead) {
  // The block finds its end only by reading the TEXT line, which is the last one. The reader must
  // not report its end while that line is still waiting, or the loop would stop and lose the text;
  // this has to hold with and without a final line end.
  for (const std::string& ending : {std::string("\r\n"), std::string()}) {
    const auto entities = read_text_file("LINE, , , , ,RED\r\nXY,1,2\r\nXY,3,4\r\nTEXT,'Last',5,6,7,,BLUE" + ending);
    ASSERT_EQ(entities.size(), 2u) << "ending " << ending.size();
    EXPECT_EQ(entities[1].kind, kind::Text);
    EXPECT_EQ(entities[1].text, "Last");
  }
}

// The same read-ahead, but the waiting line is a block header, whose vertices still have to be
// read from the file.
TEST(AsciiReader, BlockAfterABlockOnTheLastLinesIsRead) {
  const auto entities = read_text_file(cr_lf({"LINE, , , , ,RED", "XY,1,2", "POLYGON, , , , ,BLUE", "XY,3,4"}));
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[1].closed, 255);
  EXPECT_EQ(xs(entities[1]), (std::vector<double>{3}));
}

TEST(AsciiReader, BlankLinesAreSkippedEverywhere) {
  // Lines of nothing but spaces count as blank, and a blank line inside a block does not end it.
  // An empty call caused by the blank lines at the end would go unnoticed here, since
  // read_entities drops it.
  const auto entities = read_text_file("\r\nLINE, , , , ,RED\r\nXY,1,2\r\n\r\n   \r\nXY,3,4\r\n\r\nTEXT,A,1,1,1,,RED\r\n\r\n");
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{1, 3}));
  EXPECT_EQ(entities[1].kind, kind::Text);
}

TEST(AsciiReader, EveryLineEndReadsAlike) {
  const std::vector<std::string> lines{"LINE, , , , ,RED", "XY,1,2", "XY,3,4", "TEXT,A,1,1,1,,RED"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + end;
    const auto entities = read_text_file(bytes);
    // For the one-character ends, end[1] is the string's closing zero, so the message shows 1310,
    // 100 or 130.
    ASSERT_EQ(entities.size(), 2u) << "line end " << static_cast<int>(end[0]) << static_cast<int>(end[1]);
    EXPECT_EQ(xs(entities[0]), (std::vector<double>{1, 3}));
  }
}

// A file without records is no error: the one call returns an entity with no vertex but with the
// default code, so callers must test for vertices before using it.
TEST(AsciiReader, HeaderOnlyFileGivesOneEmptyCall) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(dir.write("in.asc", cr_lf({"METAFILE,WELLS,,0,0,0"})));
  EXPECT_TRUE(reader.layers().empty());
  const auto calls = read_calls(reader);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 0);
  EXPECT_EQ(calls[0].last_vertex(), -1);
  EXPECT_EQ(calls[0].code, "0900000");
}

// The record is not touched at all, not even given the default code, and the reader is already at
// its end, so a reading loop stops after one call.
TEST(AsciiReader, WithoutAFileTheEntityIsLeftAlone) {
  test::ScriptedServices services;
  AsciiReader reader(services);
  Entity e;
  e.layer = "KEEP";
  reader.next_entity(e);
  EXPECT_EQ(e.layer, "KEEP");
  EXPECT_TRUE(e.code.empty());
  EXPECT_TRUE(reader.at_end());
}

TEST(AsciiReader, SettingTheNameAgainStartsOver) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  const std::string a = dir.write("a.asc", cr_lf({"LINE, , , , ,RED", "XY,1,2", "TEXT,A,1,1,1,,RED"}));
  const std::string b = dir.write("b.asc", cr_lf({"TEXT,B,1,1,1,,BLUE"}));
  reader.set_filename(a);
  Entity e;
  reader.next_entity(e);  // leaves the TEXT line read ahead
  // Opening another file has to drop the line still waiting from the first one, or the text A
  // would come out ahead of B. The layers are likewise replaced, not added to.
  reader.set_filename(b);
  EXPECT_EQ(reader.filename(), b);
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"BLUE"}));
  const auto entities = read_entities(reader);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].text, "B");
}

// Reads the forms mixed in one file, where something left over from one record could spill into
// the next.
TEST(AsciiReader, MixedFormsFixtureReadsAsExpected) {
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(test::existing_file(std::string(QUILLON_FIXTURES_DIR) + "/asc/mixed_forms.asc"));
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"RED", "DARKGREEN", "GREEN", " BLUE", "yellow"}));
  const auto entities = read_entities(reader);
  ASSERT_EQ(entities.size(), 6u);
  EXPECT_EQ(xs(entities[0]), (std::vector<double>{1.5, 3, 5}));
  EXPECT_EQ(ys(entities[0]), (std::vector<double>{2.5, 4, 6}));
  EXPECT_EQ(entities[0].layer, "RED");
  EXPECT_EQ(entities[1].closed, 255);
  EXPECT_EQ(entities[1].layer, "DARKGREEN");
  EXPECT_EQ(entities[1].rgb, 256 * 100);
  EXPECT_EQ(xs(entities[1]), (std::vector<double>{10, 20, 20}));
  EXPECT_EQ(entities[2].layer, " BLUE");
  // The leading space stays in the layer name but does not keep the colour from being found.
  EXPECT_EQ(entities[2].rgb, 65536 * 255);
  EXPECT_EQ(ys(entities[2]), (std::vector<double>{0, 100}));
  EXPECT_EQ(entities[3].text, "Pad 7");
  EXPECT_EQ(entities[3].justification, 0x31);
  EXPECT_EQ(entities[3].text_angle, 90);
  EXPECT_EQ(entities[3].rgb, 255 + 256 * 255);
  EXPECT_EQ(xs(entities[4]), (std::vector<double>{-1, -3, 9}));
  EXPECT_EQ(ys(entities[4]), (std::vector<double>{-2, -4, 9}));
  // This entity follows a yellow one, so 0 also shows that the colour was reset.
  EXPECT_EQ(entities[4].rgb, 0);
  EXPECT_EQ(entities[5].text, "Last");
}

// ---- progress and the scan window ----

TEST(AsciiReader, ProgressCountsWhole128ByteUnits) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  // Three lines of 100 bytes each with their line ends.
  const std::string bytes = cr_lf({"TEXT,A,1,1,1,,RED" + std::string(81, ' '), "TEXT,B,1,1,1,,RED" + std::string(81, ' '),
                                  "TEXT,C,1,1,1,,RED" + std::string(81, ' ')});
  ASSERT_EQ(bytes.size(), 300u);
  reader.set_filename(dir.write("in.asc", bytes));
  // The layer scan has already been through the whole file, yet progress starts at 0 because it
  // counts only the reading of entities.
  EXPECT_EQ(reader.progress(), 0);
  std::vector<double> progress;
  Entity e;
  do {
    reader.next_entity(e);
    // Progress is a percentage of the file size: one unit of 300 bytes is 128 * 100 / 300, about
    // 42.7, and two are about 85.3. It need not reach 100 at the end, so loops have to rely on
    // at_end.
    progress.push_back(reader.progress());
    e.clear();
  } while (!reader.at_end());
  // After 100, 200 and 300 bytes: 0, 1 and 2 whole units of 128 bytes.
  EXPECT_EQ(progress, (std::vector<double>{0, 12800.0 / 300, 2 * 12800.0 / 300}));
}

TEST(AsciiReader, LayerScanShowsTheScanWindowAndYieldsPerLine) {
  TempDir dir;
  ScanRecordingServices services;
  AsciiReader reader(services);
  // Four lines and 47 bytes, one line of them empty: the empty line neither yields nor moves the
  // scan window, hence the counts of 3 below.
  const std::string bytes = cr_lf({"LINE, , , , ,RED", "XY,1,2", "", "TEXT,A,1,1,1,,RED"});
  reader.set_filename(dir.write("in.asc", bytes));
  EXPECT_EQ(services.kinds, (std::vector<ScanKind>{ScanKind::Layers}));
  ASSERT_FALSE(services.scan->maximums.empty());
  EXPECT_EQ(services.scan->maximums.front(), static_cast<double>(bytes.size()));
  EXPECT_EQ(services.events, 3);  // one per record line
  EXPECT_EQ(services.scan->values.size(), 3u);
  for (double v : services.scan->values) EXPECT_LE(v, static_cast<double>(bytes.size()));
}

// ---- malformed records ----

struct ErrorCase {
  const char* name;
  // A string rather than a pointer, because cr_lf builds its text at run time and the case has to
  // keep its own copy.
  std::string bytes;
  int number;
  // Counted from 1, and it names the line being read when the error came up.
  std::int64_t line;
  bool on_open;  // raised by the layer scan
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class AsciiErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AsciiErrors, RaiseTheirNumberWithFileAndLine) {
  const ErrorCase& c = GetParam();
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  const std::string path = dir.write("bad.asc", c.bytes);
  const QuillonError e = test::raised_error([&] {
    reader.set_filename(path);
    // Reached only when set_filename returned normally, so it fails the cases that the scan should
    // have stopped.
    EXPECT_FALSE(c.on_open) << "the layer scan passed";
    read_calls(reader);
  });
  EXPECT_EQ(e.number(), c.number);
  EXPECT_EQ(e.where().file, path);
  EXPECT_EQ(e.where().line, c.line);
  const std::string message = e.what();
  EXPECT_NE(message.find("bad.asc"), std::string::npos) << message;
  EXPECT_NE(message.find(std::to_string(c.line)), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Records, AsciiErrors,
    ::testing::Values(ErrorCase{"EmptyFile", "", err::InputPastEndOfFile, 1, true},
                      ErrorCase{"XYWithTwoFields", cr_lf({"LINE, , , , ,RED", "XY,1,2", "XY,1"}),
                                err::SubscriptOutOfRange, 3, false},
                      ErrorCase{"BlockVectorWithFourFields", cr_lf({"LINE, , , , ,RED", "XY,1,2", "VECTOR,1,2,3"}),
                                err::SubscriptOutOfRange, 3, false},
                      ErrorCase{"TopVectorWithFourFields", cr_lf({"METAFILE,A,,0,0,0", "VECTOR,1,2,3"}),
                                err::SubscriptOutOfRange, 2, false},
                      ErrorCase{"TextWithFourFields", cr_lf({"TEXT,A,1,2"}), err::SubscriptOutOfRange, 1, false},
                      ErrorCase{"TextXNotANumber", cr_lf({"TEXT,A,1,1,1,,RED", "TEXT,A,x1,2,3,,RED"}),
                                err::TypeMismatch, 2, false},
                      ErrorCase{"TextSizeNotANumber", cr_lf({"TEXT,A,1,2,big,,RED"}), err::TypeMismatch, 1, false},
                      ErrorCase{"TextAngleEmpty", cr_lf({"TEXT,A,1,2,3,,,RED"}), err::TypeMismatch, 1, false},
                      ErrorCase{"TextSizeOverflows", cr_lf({"TEXT,A,1,2,1E12,,RED"}), err::Overflow, 1, false},
                      ErrorCase{"HeaderOnTheLastLine", cr_lf({"TEXT,A,1,1,1,,RED", "LINE, , , , ,RED"}),
                                err::InputPastEndOfFile, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiReader, MissingFileRaisesAFileError) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiReader reader(services);
  // Only the path is made up and nothing is written there, so opening it fails inside
  // set_filename, before any entity is asked for.
  const std::string path = dir.file("none.asc");
  const QuillonError e = test::raised_error([&] { reader.set_filename(path); });
  EXPECT_EQ(e.number(), err::FileAccess);
  EXPECT_EQ(e.where().file, path);
}

// ---- extents ----

TEST(AsciiReader, UpdateExtentsWidensByEveryVertex) {
  Entity e;
  e.add_vertex(5, -2, 1.5);
  e.add_vertex(-1, 7, -3);
  // The box is passed by reference and compared with the vertices, so it must hold values
  // beforehand. It starts at 0 to 1 on each axis, and all six sides are exceeded: x by 5 in the
  // first vertex and -1 in the second, so neither vertex may be skipped.
  double minx = 0, miny = 0, minz = 0, maxx = 1, maxy = 1, maxz = 1;
  AsciiReader::update_extents(e, minx, miny, minz, maxx, maxy, maxz);
  EXPECT_EQ(minx, -1);
  EXPECT_EQ(maxx, 5);
  EXPECT_EQ(miny, -2);
  EXPECT_EQ(maxy, 7);
  EXPECT_EQ(minz, -3);
  EXPECT_EQ(maxz, 1.5);
}

}  // namespace
}  // namespace quillon
