/*
 * Drives DxfWriter into a file of a temporary folder and compares the resulting bytes with
 * expected lines, group code and value in turn. head() builds the expected opening from extents
 * and layer names, kTail holds the closing lines, and body_of() cuts out what lies between, so a
 * test can check one part without spelling out the rest. The usual order of calls is set_filename,
 * write for the entities, then finish, which puts the target in place. Later tests leave that
 * order (no finish, discard, a second name, no name) and check which files remain.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "formats/dxf/DxfTestSupport.h"
#include "formats/dxf/DxfWriter.h"
#include "util/Error.h"

using namespace quillon;
using test::cr_lf;

namespace {

using Lines = std::vector<std::string>;

// The head as the writer makes it, with the given extents and layer names.
Lines head(const Lines& extmin, const Lines& extmax, const Lines& layers) {
  // Group codes are padded to three characters, values are not. The extents come as text because
  // their number format is part of what is compared.
  Lines l = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9", "$INSBASE", " 10", "0",
             " 20", "0", " 30", "0", "  9", "$EXTMIN", " 10", extmin[0], " 20", extmin[1], " 30", extmin[2], "  9",
             "$EXTMAX", " 10", extmax[0], " 20", extmax[1], " 30", extmax[2], "  0", "ENDSEC", "  0", "SECTION",
             "  2", "TABLES", "  0", "TABLE", "  2", "LTYPE", " 70", "1", "  0", "LTYPE", "  2", "CONTINUOUS", " 70",
             "64", "  3", "Solid Line", " 72", "65", " 73", "0", " 40", "0", "  0", "ENDTAB", "  0", "TABLE", "  2",
             "LAYER", " 70", std::to_string(layers.size())};
  // A layer's colour number is its position counted from 1: for {"WELLS", "ROADS"}, WELLS gets 62
  // = 1 and ROADS 62 = 2. The count in group 70 above must match the number of records added here.
  for (std::size_t i = 0; i < layers.size(); ++i)
    l.insert(l.end(), {"  0", "LAYER", "  2", layers[i], " 70", "64", " 62", std::to_string(i + 1), "  6", "CONTINUOUS"});
  l.insert(l.end(), {"  0", "ENDTAB", "  0", "TABLE", "  2", "STYLE", " 70", "0", "  0", "ENDTAB", "  0", "ENDSEC",
                     "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
  return l;
}

// body_of() drops exactly this many lines from the end; a change of length here needs the same
// change of the 4 there.
const Lines kTail = {"  0", "ENDSEC", "  0", "EOF"};

// The lines between the ENTITIES start and the closing lines.
Lines body_of(const std::string& bytes) {
  Lines lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    // An unfinished last line fails the test without throwing; the lines split so far are still
    // used, so the comparison that follows shows where the output stopped.
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF";
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  Lines body;
  bool in = false;
  // Written as i + 4 <= size, not i <= size - 4, because the unsigned subtraction would wrap
  // around when there are fewer than four lines.
  for (std::size_t i = 0; i + 4 <= lines.size(); ++i) {
    // Once inside the body, another line reading ENTITIES is content (a layer or a text may have
    // that name) and is kept.
    if (!in && lines[i] == "ENTITIES") {
      in = true;
      continue;
    }
    // Stops at the first of the four closing lines without checking what they say. With 10 lines
    // and ENTITIES at index 3, the body is indexes 4 and 5, and index 6 ends the loop.
    if (in && i + 4 == lines.size()) break;
    if (in) body.push_back(lines[i]);
  }
  return body;
}

using test::make_entity;

class DxfWriterTest : public ::testing::Test {
 protected:
  // Writes the entities through one writer and returns the target's bytes.
  std::string write(std::vector<Entity> entities) {
    DxfWriter writer;
    writer.set_filename(target);
    // The loop needs entities it can modify: write() takes them by non-const reference and fills
    // in an empty line style. The vector is a copy, so the caller's entities stay as they were.
    for (auto& e : entities) writer.write(e);
    writer.finish();
    return test::read_file_bytes(target);
  }
  // Must stay above target: members are initialised in the order of declaration, and target asks
  // dir for its path.
  test::TempDir dir;
  std::string target = dir.file("out.dxf");
};

}  // namespace

TEST_F(DxfWriterTest, EmptyDrawingHasTheFullHeadAndAnEmptyLayerTable) {
  // With no entity the extents keep their starting values, a minimum above the maximum, so that
  // the first vertex replaces both. The maximum has one digit fewer than the minimum: eight nines
  // against nine.
  Lines expected = head({"999999999", "999999999", "999999999"}, {"-99999999", "-99999999", "-99999999"}, {});
  expected.insert(expected.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(write({}), cr_lf(expected));
}

TEST_F(DxfWriterTest, LayerTableInOrderOfFirstUseColouredByPosition) {
  std::vector<Entity> es = {make_entity(kind::Points, "WELLS", {{1, 2, 3}}), make_entity(kind::Points, "ROADS", {{-4, 5, 0.5}}),
                             make_entity(kind::Points, "WELLS", {{2, -7, 0}})};
  const std::string bytes = write(es);
  // Over the three points x runs from -4 to 2, y from -7 to 5 and z from 0 to 3. WELLS is used
  // twice but listed once, at the place of its first use.
  const Lines h = head({"-4", "-7", "0"}, {"2", "5", "3"}, {"WELLS", "ROADS"});
  EXPECT_EQ(bytes.substr(0, cr_lf(h).size()), cr_lf(h));
  EXPECT_EQ(bytes.substr(bytes.size() - cr_lf(kTail).size()), cr_lf(kTail));
}

TEST_F(DxfWriterTest, ZExtentsAreSinglePrecisionValuesInDoubleForm) {
  const std::string bytes = write({make_entity(kind::Points, "A", {{0.5, 0.25, 0.1}})});
  // The z of 0.1 is held as a float; widened to double and printed with 15 digits it shows the
  // float's rounding error. The same z in an entity's group 30 is printed as 0.1, as the circle
  // case below expects, so the two places need different formatting.
  EXPECT_NE(bytes.find(cr_lf({"$EXTMAX", " 10", "0.5", " 20", "0.25", " 30", "0.100000001490116"})), std::string::npos);
}

struct KindCase {
  const char* name;
  // A function, not an entity, so that the entity is built when the test runs and not while the
  // table of cases is set up.
  std::function<Entity()> entity;
  Lines body;
  // GoogleTest finds this by argument-dependent lookup and prints the name; without it a parameter
  // would be shown as raw bytes.
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class DxfWriterKinds : public DxfWriterTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DxfWriterKinds, BodyLines) { EXPECT_EQ(body_of(write({GetParam().entity()})), GetParam().body); }

// The case name becomes the end of the test name, so it must be unique in the table and hold
// letters, digits or underscores. In the layer name cases one refused character gives one
// underscore, and a backslash survives only where it starts \U+ with four hex digits: \U+039B
// stays, \U+12 becomes _U+12.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DxfWriterKinds,
    ::testing::Values(
        KindCase{"Points",
                 [] {
                   // One entity with two vertices gives two POINT records, with layer, line style
                   // and colour repeated in both.
                   auto e = make_entity(kind::Points, "W", {{1, 2, 0}, {3.25, -4, 1.5}});
                   e.colour_index = 7;
                   return e;
                 },
                 {"  0", "POINT", "  8", "W", "  6", "CONTINUOUS", " 62", "7", " 10", "1", " 20", "2", " 30", "0",
                  "  0", "POINT", "  8", "W", "  6", "CONTINUOUS", " 62", "7", " 10", "3.25", " 20", "-4", " 30", "1.5"}},
        KindCase{"LinesPairConsecutiveVertices",
                 [] {
                   // Three vertices give two lines, 0 to 1 and 1 to 2, so the middle vertex is
                   // written twice: as the end of the first and the start of the second.
                   auto e = make_entity(kind::Lines, "L", {{0, 1, 0}, {2, 3, 0}, {4, 5, 0}});
                   e.line_style = "DASHED";
                   return e;
                 },
                 // No colour number and no RGB: 7, the colour that draws on paper.
                 {"  0", "LINE", "  8", "L", "  6", "DASHED", " 62", "7", " 10", "0", " 20", "1", " 30", "0", " 11",
                  "2", " 21", "3", " 31", "0", "  0", "LINE", "  8", "L", "  6", "DASHED", " 62", "7", " 10", "2",
                  " 20", "3", " 30", "0", " 11", "4", " 21", "5", " 31", "0"}},
        KindCase{"PolylineKeepsVerticesAtTheOrigin",
                 [] { return make_entity(kind::Polyline, "P", {{0, 0, 0}, {1, 2, 0}, {0, 0, 0}}); },
                 {"  0", "POLYLINE", "  8", "P", "  6", "CONTINUOUS", " 62", "7", "  0", "VERTEX", "  8", "P", " 10",
                  "0", " 20", "0", " 30", "0", "  0", "VERTEX", "  8", "P", " 10", "1", " 20", "2", " 30", "0", "  0",
                  "VERTEX", "  8", "P", " 10", "0", " 20", "0", " 30", "0", "  0", "SEQEND"}},
        KindCase{"ClosedPolylineSetsFlagBitOne",
                 [] {
                   auto e = make_entity(kind::Polyline, "P", {{1, 2, 0}, {3, 4, 0}, {5, 2, 0}});
                   // The flag is 255 here, yet group 70 gets 1, so the stored value must not be
                   // copied into the file. An open polyline has no group 70, and closing adds no
                   // repeated first vertex.
                   e.closed = 255;
                   e.colour_index = 3;
                   return e;
                 },
                 {"  0", "POLYLINE", "  8", "P", "  6", "CONTINUOUS", " 62", "3", " 70", "1", "  0", "VERTEX", "  8", "P",
                  " 10", "1", " 20", "2", " 30", "0", "  0", "VERTEX", "  8", "P", " 10", "3", " 20", "4", " 30", "0",
                  "  0", "VERTEX", "  8", "P", " 10", "5", " 20", "2", " 30", "0", "  0", "SEQEND"}},
        KindCase{"NoColourNumberTakesTheNearestToItsRgb",
                 [] {
                   auto e = make_entity(kind::Points, "W", {{1, 2, 0}});
                   // Red is the low byte, green the next. In squared distance index 12 is 35*35 +
                   // 10*10 = 1325 away, index 1 is 55*55 + 10*10 = 3125.
                   e.rgb = 200 + 256 * 10;  // 200, 10, 0: index 12 (165, 0, 0) is nearer than 1 (255, 0, 0)
                   return e;
                 },
                 {"  0", "POINT", "  8", "W", "  6", "CONTINUOUS", " 62", "12", " 10", "1", " 20", "2", " 30", "0"}},
        KindCase{"LayerNamesLoseWhatDxfNamesCannotHold",
                 [] { return make_entity(kind::Points, "http://a.b/c?d=1|<e>;\\\"f\":*`", {{1, 2, 0}}); },
                 {"  0", "POINT", "  8", "http___a.b_c_d_1__e____f____", "  6", "CONTINUOUS", " 62", "7", " 10", "1",
                  " 20", "2", " 30", "0"}},
        KindCase{"TextSplitsTheJustificationCode",
                 [] {
                   auto e = make_entity(kind::Text, "T", {{12.5, 1e20, 0}});
                   e.text = "Well A";
                   e.text_size = 10;
                   e.text_angle = 45.5;
                   // The low hex digit goes to group 72 and the high one to group 73: 0x21 gives 1
                   // and 2. The position is written twice, in groups 10 to 30 and again in 11 to
                   // 31, since DXF places justified text by the second point.
                   e.justification = 0x21;
                   e.colour_index = 3;
                   return e;
                 },
                 {"  0", "TEXT", "  8", "T", "  6", "CONTINUOUS", " 62", "3", " 10", "12.5", " 20", "1E+20", " 30",
                  "0", " 11", "12.5", " 21", "1E+20", " 31", "0", " 40", "10", "  1", "Well A", " 50", "45.5", " 72",
                  "1", " 73", "2"}},
        KindCase{"CircleHasColourBeforeLayer",
                 [] {
                   // Both z and radius are single precision and must come out as 0.1, without the
                   // digits a widening to double would bring.
                   auto e = make_entity(kind::Circle, "C", {{1, 2, 0.1}});
                   e.radius = 0.1f;
                   e.colour_index = 5;
                   return e;
                 },
                 {"  0", "CIRCLE", " 62", "5", "  8", "C", " 10", "1", " 20", "2", " 30", "0.1", " 40", "0.1", "  6",
                  "CONTINUOUS"}},
        KindCase{"ArcIsWrittenAsAnArc",
                 [] {
                   auto e = make_entity(kind::Arc, "A", {{10, 20, 0}});
                   // The radius goes to group 40, the start angle to 50 and the end angle to 51,
                   // with the angles unchanged.
                   e.radius = 5;
                   e.start_angle = 30;
                   e.end_angle = 300.5f;
                   return e;
                 },
                 {"  0", "ARC", "  8", "A", "  6", "CONTINUOUS", " 62", "7", " 10", "10", " 20", "20", " 30", "0", " 40",
                  "5", " 50", "30", " 51", "300.5"}},
        KindCase{"LayerNamesKeepTheirUnicodeEscapes",
                 [] { return make_entity(kind::Points, "\\U+039Bx\\U+12\\y", {{1, 2, 0}}); },
                 {"  0", "POINT", "  8", "\\U+039Bx_U+12_y", "  6", "CONTINUOUS", " 62", "7", " 10", "1", " 20", "2",
                  " 30", "0"}},
        KindCase{"LineBreaksBecomeSpacesInTextsUnderscoresInLayers",
                 [] {
                   // CR and LF are replaced one by one, hence two underscores in the layer name. A
                   // break left in a value would split it over two lines, and from there on a
                   // reader would take values for group codes.
                   auto e = make_entity(kind::Text, "two\r\nlines", {{1, 1, 0}});
                   e.text = "a\nb";
                   return e;
                 },
                 {"  0", "TEXT", "  8", "two__lines", "  6", "CONTINUOUS", " 62", "7", " 10", "1", " 20", "1", " 30",
                  "0", " 11", "1", " 21", "1", " 31", "0", " 40", "0", "  1", "a b", " 50", "0", " 72", "0", " 73", "0"}},
        KindCase{"UnknownKindWritesNothing", [] { return make_entity(5, "X", {{1, 1, 0}}); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A text longer than the writer's block and many groups after it: every line whole and in order.
TEST_F(DxfWriterTest, ATextLongerThanABlockAndTheGroupsAroundIt) {
  std::vector<Entity> es;
  auto text = make_entity(kind::Text, "T", {{1, 2, 0}});
  text.text = std::string(200'000, 'x') + "end";
  es.push_back(text);
  // The 3000 points follow the long text directly, so anything lost or reordered where the long
  // value meets the buffered groups shows up in the lines checked below.
  for (int i = 0; i < 3000; ++i) es.push_back(make_entity(kind::Points, "P", {{i * 1.5, -i * 0.25, 0}}));
  const Lines body = body_of(write(es));  // every line ends with CR LF, or body_of fails
  const auto at = std::find(body.begin(), body.end(), text.text);
  ASSERT_NE(at, body.end());
  // The line before the value is its group code; this shows that the code came out ahead of the
  // long text and not after it.
  EXPECT_EQ(*(at - 1), "  1");
  // The last point comes out after everything else, with its own coordinates.
  ASSERT_GE(body.size(), 6u);
  // The last point has i = 2999: 2999 * 1.5 = 4498.5 and -2999 * 0.25 = -749.75.
  EXPECT_EQ(Lines(body.end() - 6, body.end()), (Lines{" 10", "4498.5", " 20", "-749.75", " 30", "0"}));
}

TEST_F(DxfWriterTest, UnknownKindStillCountsForLayersAndExtents) {
  const std::string bytes = write({make_entity(7, "X", {{3, 4, 5}})});
  // The entity leaves no lines in the body, but its layer is in the table and its vertex sets both
  // extents.
  const Lines h = head({"3", "4", "5"}, {"3", "4", "5"}, {"X"});
  EXPECT_EQ(bytes, cr_lf(h) + cr_lf(kTail));
}

TEST_F(DxfWriterTest, EmptyLineStyleBecomesContinuousOnTheEntity) {
  DxfWriter writer;
  writer.set_filename(target);
  Entity e = make_entity(kind::Points, "A", {{1, 1, 0}});
  writer.write(e);
  // write() changes the caller's entity, not just the output, so code that uses the entity
  // afterwards sees the filled-in style.
  EXPECT_EQ(e.line_style, "CONTINUOUS");
  writer.finish();
}

// Every name in the test folder.
std::vector<std::string> names_in(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no particular order; sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// The temporary files are made beside the target, unnamed where the file system allows it, else
// hidden; the target changes only at finish, in one step.
TEST_F(DxfWriterTest, TargetIsWrittenOnlyAtFinishAndTemporaryFilesGo) {
  test::write_file_bytes(target, "old contents");
  DxfWriter writer;
  writer.set_filename(target);
  for (const std::string& name : names_in(dir))
    EXPECT_TRUE(name == "out.dxf" || name.rfind(".out.dxf.quillon-", 0) == 0) << name;
  Entity e = make_entity(kind::Points, "A", {{1, 1, 0}});
  writer.write(e);
  // The entity has been accepted by now, yet the old target is still whole: until finish() the
  // output lives in the temporary files.
  EXPECT_EQ(test::read_file_bytes(target), "old contents");
  writer.finish();
  EXPECT_EQ(test::read_file_bytes(target).rfind("  0\r\nSECTION\r\n", 0), 0u);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.dxf"});
}

TEST_F(DxfWriterTest, ReleasedWithoutFinishCompletesQuietly) {
  {
    // The inner block ends the writer's life before the checks; its destructor does the work of
    // finish().
    DxfWriter writer;
    writer.set_filename(target);
    Entity e = make_entity(kind::Points, "A", {{1, 1, 0}});
    writer.write(e);
  }
  EXPECT_NE(test::read_file_bytes(target).find("POINT"), std::string::npos);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.dxf"});
}

// Discarded (an error before any entity), the writer leaves nothing, and an old target as it was.
TEST_F(DxfWriterTest, DiscardedLeavesNothingNew) {
  test::write_file_bytes(dir.file("old.dxf"), "old contents");
  for (const std::string name : {"new.dxf", "old.dxf"}) {
    DxfWriter writer;
    writer.set_filename(dir.file(name));
    // Needed before the writer goes out of scope, because the destructor of a writer that was
    // neither finished nor discarded completes the file.
    writer.discard();
  }
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"old.dxf"});
  EXPECT_EQ(test::read_file_bytes(dir.file("old.dxf")), "old contents");
}

TEST_F(DxfWriterTest, FailureWhileFinishingReachesTheCallerAndRemovesTemporaryFiles) {
  // The folder is there when the name is set and gone when the files are joined.
  std::filesystem::create_directory(dir.file("gone"));
  const std::string bad_target = dir.file("gone/out.dxf");
  DxfWriter writer;
  writer.set_filename(bad_target);
  // A folder holding hidden temporary files cannot be removed: those are removed with it.
  std::filesystem::remove_all(dir.file("gone"));
  try {
    // The error names the target the caller asked for, not a temporary file the caller has never
    // heard of.
    writer.finish();
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.where().file, bad_target);
  }
  EXPECT_EQ(names_in(dir), std::vector<std::string>{});
  // A finish that failed counts as finished too: a further call neither throws nor makes files
  // again.
  writer.finish();  // already finished: no effect
}

TEST_F(DxfWriterTest, SettingTheNameAgainStartsAnewAndDropsTheFirstPair) {
  DxfWriter writer;
  writer.set_filename(dir.file("first.dxf"));
  Entity e = make_entity(kind::Points, "FIRST", {{9, 9, 0}});
  writer.write(e);
  // A second name discards the first drawing, whereas destruction would complete it. Layers and
  // extents start again as well: FIRST and its 9, 9 are missing from the expected head.
  writer.set_filename(target);
  writer.finish();
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"out.dxf"});
  EXPECT_FALSE(std::filesystem::exists(dir.file("first.dxf")));
  Lines expected = head({"999999999", "999999999", "999999999"}, {"-99999999", "-99999999", "-99999999"}, {});
  expected.insert(expected.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(test::read_file_bytes(target), cr_lf(expected));
}

TEST_F(DxfWriterTest, WriteEntityWithoutFileNameRaises50001) {
  DxfWriter writer;
  Entity e = make_entity(kind::Points, "A", {{1, 1, 0}});
  try {
    writer.write(e);
    FAIL() << "no error";
  } catch (const QuillonError& err) {
    // The variable err does not hide the namespace err here, because a name before :: is looked up
    // among namespaces and types only.
    EXPECT_EQ(err.number(), err::FileNameNotEntered);
  }
}

TEST_F(DxfWriterTest, MergeJoinsTwoFilesOverAnyTarget) {
  std::string first(2500, 'a'), second(1000, 'b');
  // A single x in the run of equal letters makes a misplaced piece visible.
  first[999] = 'x';
  const std::string a = dir.write("a", first), b = dir.write("b", second);
  DxfWriter::merge(target, a, b);
  EXPECT_EQ(test::read_file_bytes(target), first + second);
  // Merging leaves its two parts in place, so they can be joined again in the other order. The
  // length stays 3500, so only the contents tell the new target from the old one.
  DxfWriter::merge(target, b, a);  // over an existing target
  EXPECT_EQ(test::read_file_bytes(target), second + first);
}

// Parts on one file system and the target on another, where the kernel may refuse to copy
// between them and sendfile copies instead; parts larger than a copy block.
TEST_F(DxfWriterTest, MergeJoinsFilesAcrossFileSystems) {
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  std::string first(3'000'000, 'a'), second(1'500'001, 'b');
  // A step of 4099 is three more than 4096, so the marks fall at a different offset in each
  // 4096-byte page, and a page copied twice or left out changes the result.
  for (std::size_t i = 0; i < first.size(); i += 4099) first[i] = static_cast<char>('0' + i % 10);
  const std::string a = dir.write("a", first), b = dir.write("b", second);
  // This file lies outside the test folder, so nothing else removes it; the process number keeps
  // test runs at the same time apart.
  const std::string elsewhere = "/dev/shm/quillon-merge-" + std::to_string(::getpid()) + ".dxf";
  DxfWriter::merge(elsewhere, a, b);
  const std::string merged = test::read_file_bytes(elsewhere);
  std::filesystem::remove(elsewhere);
  // Compared as a bool, so that a failure prints the size (4,500,001 expected) and not megabytes
  // of text.
  EXPECT_TRUE(merged == first + second) << "merged " << merged.size() << " bytes";
}
