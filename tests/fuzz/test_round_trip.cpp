// The round-trip check of the fuzz entries: it reports a field that comes back different, within
// the digits each format writes; it lets through what a format cannot hold and the known losses,
// the faults among them only until strict checking; and every sample file passes it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "formats/cdf/register_cdf.h"
#include "formats/register_all.h"
#include "roundtrip/RoundTripCheck.h"
#include "support/TestSupport.h"

using namespace quillon;
using namespace quillon::roundtrip;

namespace {

// Each triple is x, y, z. Fields not set here keep the defaults of Entity, so a case sets only
// what it is about.
Entity make(std::uint8_t k, std::vector<std::array<double, 3>> vertices) {
  Entity e;
  e.kind = k;
  for (const auto& v : vertices) e.add_vertex(v[0], v[1], v[2]);
  return e;
}

// Every text field the cases change has a value that differs from the changed one: size 12 against
// 1, angle 45 against 46, justification 0x21 against 0x22.
Entity text_entity() {
  Entity e = make(kind::Text, {{5, 6, 0}});
  e.text = "Well 7";
  e.text_size = 12;
  e.text_angle = 45;
  e.justification = 0x21;
  return e;
}

// What reading back gives when the writer and reader keep everything the model expects.
std::vector<Entity> as_expected(const std::vector<ExpectedEntity>& expected) {
  std::vector<Entity> out;
  for (const ExpectedEntity& e : expected) out.push_back(e.entity);
  return out;
}

// Runs the comparison without touching a file: plans what the format should give back, takes that
// as the entities read, lets the caller damage them and compares. An untouched copy must therefore
// give no differences, and whatever is reported stems from the change. Results of all written sets
// gather in one Comparison.
Comparison compare(const std::string& format, const std::vector<Entity>& first,
                   const std::function<void(std::vector<Entity>&)>& change, const Allowances& allowances = {}) {
  Comparison out;
  for (const WrittenSet& set : plan_round_trip(format, first, allowances)) {
    std::vector<Entity> back = as_expected(set.expected);
    // The change runs once for each written set. Sets that expect nothing are passed over, which
    // lets the callers use front() and pop_back() without a check.
    if (!back.empty()) change(back);
    compare_read_back(format, first, set.expected, back, allowances, "", out);
  }
  return out;
}

// One row damages a single field of the entity read back and names the label under which the
// difference must appear.
struct FieldCase {
  const char* name;
  const char* format;
  std::function<Entity()> first;
  std::function<void(Entity&)> change;  // applied to the entity read back
  const char* reported;                  // the field the difference names
};

class RoundTripFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RoundTripFieldTest, ReportsAChangedField) {
  const FieldCase& c = GetParam();
  const std::vector<Entity> first{c.first()};
  // The undamaged entity has to pass first; otherwise the single difference counted below could
  // come from something else.
  EXPECT_TRUE(compare(c.format, first, [](std::vector<Entity>&) {}).differences.empty());
  const Comparison changed = compare(c.format, first, [&](std::vector<Entity>& back) { c.change(back.front()); });
  ASSERT_EQ(changed.differences.size(), 1u);
  // The label stands between colons, as in "entity 2 (polyline, from input entity 2): vertices:
  // vertex 2 ...". Searching for ": vertices:" keeps a word elsewhere in the text from matching.
  EXPECT_NE(changed.differences.front().find(std::string(": ") + c.reported + ":"), std::string::npos)
      << changed.differences.front();
}

// A callable and not a constant, so that it can serve as FieldCase::first and each call gives a
// fresh entity to alter.
const auto polyline = [] {
  Entity e = make(kind::Polyline, {{1, 2, 0}, {3, 4, 0}, {5, 7, 0}});
  e.layer = "LEASE";
  e.rgb = 255;
  return e;
};

// Each format is tested on the fields it keeps: the ASCII row for colour changes rgb, the DXF row
// the colour index. The lambda at the end names the tests, so the row names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, RoundTripFieldTest,
    ::testing::Values(
        FieldCase{"AsciiVertex", "asc", polyline, [](Entity& e) { e.set_x(1, 3.001); }, "vertices"},
        FieldCase{"AsciiVertexCount", "asc", polyline, [](Entity& e) { e.remove_last_vertex(); }, "vertices"},
        FieldCase{"AsciiKind", "asc", polyline, [](Entity& e) { e.kind = kind::Lines; }, "kind"},
        FieldCase{"AsciiColour", "asc", polyline, [](Entity& e) { e.rgb = 0; }, "rgb"},
        FieldCase{"AsciiText", "asc", text_entity, [](Entity& e) { e.text = "Well"; }, "text"},
        FieldCase{"AsciiTextSize", "asc", text_entity, [](Entity& e) { e.text_size = 1; }, "text size"},
        FieldCase{"AsciiTextAngle", "asc", text_entity, [](Entity& e) { e.text_angle = 46; }, "text angle"},
        FieldCase{"CdfCode", "cdf", [] { Entity e = polyline(); e.code = "0100000"; return e; },
                  [](Entity& e) { e.code = "0100001"; }, "code"},
        FieldCase{"CdfLayer", "cdf", [] { Entity e = polyline(); e.code = "0100000"; return e; },
                  [](Entity& e) { e.layer = "ROADS"; }, "layer"},
        FieldCase{"DxfZ", "dxf", [] { return make(kind::Polyline, {{1, 2, 3}, {4, 5, 6}}); },
                  [](Entity& e) { e.set_z(1, 6.01f); }, "z"},
        FieldCase{"DxfColour", "dxf", polyline, [](Entity& e) { e.colour_index = 3; }, "colour"},
        FieldCase{"DxfLineStyle", "dxf", polyline, [](Entity& e) { e.line_style = "DASHED"; }, "line style"},
        FieldCase{"DxfRadius", "dxf", [] { Entity e = make(kind::Circle, {{1, 2, 0}}); e.radius = 4.5f; return e; },
                  [](Entity& e) { e.radius = 4.4f; }, "radius"},
        FieldCase{"DxfArcAngle", "dxf", [] { Entity e = make(kind::Arc, {{1, 2, 0}}); e.end_angle = 90; return e; },
                  [](Entity& e) { e.end_angle = 91; }, "arc angles"},
        FieldCase{"DxfJustification", "dxf", text_entity, [](Entity& e) { e.justification = 0x22; }, "justification"},
        FieldCase{"ShapefileLayer", "shp", polyline, [](Entity& e) { e.layer = "LEASE 2"; }, "layer"},
        FieldCase{"ShapefilePointVertex", "shp", [] { return make(kind::Points, {{1, 2, 0}}); },
                  [](Entity& e) { e.set_y(0, 2.5); }, "vertices"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(RoundTripComparison, ReportsEntitiesMissingOrAdded) {
  const std::vector<Entity> first{polyline(), polyline()};
  const Comparison fewer = compare("asc", first, [](std::vector<Entity>& back) { back.pop_back(); });
  // The count message comes first but others may follow it, so only the front is compared and the
  // number of differences is left open.
  ASSERT_FALSE(fewer.differences.empty());
  EXPECT_EQ(fewer.differences.front(), "2 entities expected, 1 read back");
  const Comparison more = compare("dxf", first, [](std::vector<Entity>& back) { back.push_back(back.front()); });
  ASSERT_FALSE(more.differences.empty());
  EXPECT_EQ(more.differences.front(), "2 entities expected, 3 read back");
}

TEST(RoundTripComparison, NumbersWithinTheDigitsTheFormatWrites) {
  const double x = 503396.2;
  // The nearest double above x, the smallest change there can be; 1e9 only gives the direction.
  const double next = std::nextafter(x, 1e9);
  const std::vector<Entity> first{make(kind::Polyline, {{x, 1, 0.1}, {2, 3, 0.25}, {4, 5, 0}})};
  // Gives back a change that moves x and z of the first vertex. The inner lambda captures by copy
  // because it outlives this call and its arguments.
  const auto moved = [](double to, float z) {
    return [=](std::vector<Entity>& back) {
      back.front().set_x(0, to);
      back.front().set_z(0, z);
    };
  };
  // 15 digits of a double and 7 of a float.
  EXPECT_TRUE(compare("dxf", first, moved(x * (1 + 3e-15), 0.1f * (1 + 3e-7f))).differences.empty());
  // In 503396.2 the last of 15 digits is the ninth decimal. 3e-14 of it is about 1.5e-8, some
  // fifteen units there, and is reported; the 3e-15 above is about one and a half units and
  // passes.
  EXPECT_EQ(compare("dxf", first, moved(x * (1 + 3e-14), 0.1f)).differences.size(), 1u);
  EXPECT_EQ(compare("dxf", first, moved(x, 0.1f * (1 + 3e-6f))).differences.size(), 1u);
  // A Shapefile stores the doubles themselves.
  EXPECT_TRUE(compare("shp", first, moved(x, 0)).differences.empty());
  // A single step between neighbouring doubles counts here, since nothing is rounded on the way.
  // The z of 0 against 0.1 in the input adds no difference, so the one counted is the x.
  EXPECT_EQ(compare("shp", first, moved(next, 0)).differences.size(), 1u);
}

TEST(RoundTripAllowances, AKnownFaultPassesUntilStrictOrSwitchedOff) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Entity> first{make(kind::Polyline, {{1, 2, 0}, {inf, 4, 0}, {5, 7, 0}}), polyline()};
  // Plays a reader that turns the second x into 0 in both entities. For the first that is the
  // known loss of an infinite number, for the second plain damage to a finite 3.
  const auto zeroed = [](std::vector<Entity>& back) {
    for (Entity& e : back) e.set_x(1, 0);
  };
  const Comparison tolerant = compare("asc", first, zeroed);
  // The row covers entities with a number past the range only: the finite polyline is reported.
  ASSERT_EQ(tolerant.differences.size(), 1u);
  EXPECT_EQ(tolerant.differences.front(),
            "entity 2 (polyline, from input entity 2): vertices: vertex 2 (3, 4) expected, (0, 4) read back");
  // A tolerated loss is not dropped silently: it is counted under the id of its row.
  EXPECT_EQ(tolerant.tolerated.at("asc-not-finite"), 1);

  Allowances strict;
  strict.strict = true;
  const Comparison reported = compare("asc", first, zeroed, strict);
  // Strict checking withdraws the pardon for faults, so the infinite vertex is now reported beside
  // the finite one.
  ASSERT_EQ(reported.differences.size(), 2u);
  EXPECT_EQ(reported.differences.front(),
            "entity 1 (polyline, from input entity 1): vertices: vertex 2 (inf, 4) expected, (0, 4) read back");

  Allowances off;
  // Switching off the one row by its id has the same result here without strict checking.
  off.off = {"asc-not-finite"};
  EXPECT_EQ(compare("asc", first, zeroed, off).differences.size(), 2u);
}

TEST(RoundTripAllowances, ALayerNameDxfCannotHoldMayChange) {
  // The same new name is returned in all three cases, so only the original name decides whether
  // the change is let through.
  const auto renamed = [](std::vector<Entity>& back) { back.front().layer = "A_B"; };
  Entity slash = polyline();
  slash.layer = "A/B";
  EXPECT_TRUE(compare("dxf", {slash}, renamed).differences.empty());
  Entity del = polyline();
  // The literal is split because a hex escape takes every hex digit that follows: "\x7FB" would be
  // read as one number, with the B swallowed.
  del.layer = "A\x7F" "B";
  EXPECT_TRUE(compare("dxf", {del}, renamed).differences.empty());
  Entity plain = polyline();
  // DXF can hold this name as it is, so there is no excuse for a change and it must be reported.
  plain.layer = "AB";
  EXPECT_EQ(compare("dxf", {plain}, renamed).differences.size(), 1u);
}

TEST(RoundTripAllowances, LimitsHoldUnderStrictChecking) {
  // Strict checking ends the tolerance for faults only. What a format cannot hold stays in the
  // expected entities: 40 letters are still cut to 34 and justification 0x01 still becomes 0x11.
  Allowances strict;
  strict.strict = true;
  Entity text = text_entity();
  text.justification = 0x01;  // baseline, centre: the letters have no baseline
  text.text = std::string(40, 'x');
  const auto sets = plan_round_trip("cdf", {text}, strict);
  EXPECT_EQ(sets.front().expected.front().entity.justification, 0x11);
  EXPECT_EQ(sets.front().expected.front().entity.text, std::string(34, 'x'));
}

// The shape rules the model applies, each with its row switched off as well.
struct RuleCase {
  // The id of a row in the table of known losses; the same id switches the row off in the second
  // half of the test.
  const char* rule;
  const char* format;
  std::function<std::vector<Entity>()> first;
  std::size_t expected;       // entities expected back
  // An index, so 0 means one vertex. It is not looked at when no entity is expected.
  std::int32_t last_vertex;   // of the first expected entity
  std::size_t without_rule;   // entities expected with the row switched off
};

class RoundTripRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Joins the entities of all written sets into one list. The sets are taken by non-const reference
// because their entities are moved out.
std::vector<ExpectedEntity> expected_of(const RuleCase& c, const Allowances& allowances) {
  std::vector<ExpectedEntity> all;
  for (WrittenSet& set : plan_round_trip(c.format, c.first(), allowances))
    for (ExpectedEntity& e : set.expected) all.push_back(std::move(e));
  return all;
}

TEST_P(RoundTripRuleTest, ShapesTheEntitiesExpected) {
  const RuleCase& c = GetParam();
  // A misspelt id would make switching it off do nothing, so the row has to exist before the
  // counts mean anything.
  ASSERT_NE(known_loss(c.rule), nullptr);
  const auto expected = expected_of(c, {});
  ASSERT_EQ(expected.size(), c.expected);
  if (!expected.empty()) {
    EXPECT_EQ(expected.front().entity.last_vertex(), c.last_vertex);
  }
  Allowances off;
  off.off = {c.rule};
  // Only the number is compared with the rule off. Where it is 1 both ways, as for
  // shp-closing-vertex, it is last_vertex above that shows the rule at work.
  EXPECT_EQ(expected_of(c, off).size(), c.without_rule);
}

// Three vertices make three entities as Points but two segments as Lines. The closed triangle
// gains a closing vertex, so its last index goes from 2 to 3; the open line of two gains a
// midpoint, from 1 to 2. A circle with two vertices keeps one, and the ASCII point and the blank
// CDF text vanish.
INSTANTIATE_TEST_SUITE_P(
    Rules, RoundTripRuleTest,
    ::testing::Values(
        RuleCase{"dxf-point-per-vertex", "dxf", [] { return std::vector{make(kind::Points, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}})}; },
                 3, 0, 1},
        RuleCase{"dxf-point-per-vertex", "dxf", [] { return std::vector{make(kind::Lines, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}})}; },
                 2, 1, 1},
        RuleCase{"shp-closing-vertex", "shp", [] { Entity e = make(kind::Polyline, {{1, 1, 0}, {2, 3, 0}, {3, 1, 0}});
                                                   e.closed = 1; return std::vector{e}; }, 1, 3, 1},
        RuleCase{"dxf-one-point", "dxf", [] { return std::vector{make(kind::Circle, {{1, 1, 0}, {2, 2, 0}})}; }, 1, 0, 1},
        RuleCase{"asc-no-points", "asc", [] { return std::vector{make(kind::Points, {{1, 1, 0}})}; }, 0, 0, 1},
        RuleCase{"cdf-blank-text", "cdf", [] { Entity e = text_entity(); e.text = "   "; return std::vector{e}; }, 0, 0, 1},
        RuleCase{"shp-midpoint", "shp", [] { return std::vector{make(kind::Polyline, {{1, 1, 0}, {3, 5, 0}})}; }, 1, 2, 1},
        RuleCase{"shp-one-vertex", "shp", [] { return std::vector{make(kind::Polyline, {{1, 1, 0}})}; }, 1, 0, 1}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      // One rule can have several rows, so the index is added to keep the names unique.
      std::string name = std::string(info.param.rule) + "_" + std::to_string(info.index);
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

// The DXF writer writes every vertex, those at the origin too.
TEST(RoundTripRules, DxfKeepsVerticesAtTheOrigin) {
  const auto sets = plan_round_trip("dxf", {make(kind::Polyline, {{1, 1, 0}, {0, 0, 0}, {3, 3, 0}})}, {});
  const Entity& e = sets.front().expected.front().entity;
  ASSERT_EQ(e.last_vertex(), 2);
  EXPECT_EQ(e.x(1), 0);
  EXPECT_EQ(e.x(2), 3);
  // The origin is both start and end here: the segments must be (0,0) to (10,5) and (10,5) back to
  // (0,0).
  const auto lines = plan_round_trip("dxf", {make(kind::Lines, {{0, 0, 0}, {10, 5, 0}, {0, 0, 0}})}, {});
  ASSERT_EQ(lines.front().expected.size(), 2u);
  EXPECT_EQ(lines.front().expected.front().entity.x(1), 10);
  EXPECT_EQ(lines.front().expected.back().entity.x(1), 0);
}

TEST(RoundTripRules, ClosingVertexAndMidpointAsTheShapefileWriterDoesThem) {
  const auto mid_sets = plan_round_trip("shp", {make(kind::Polyline, {{1, 1, 0}, {3, 5, 0}})}, {});
  const Entity& mid = mid_sets.front().expected.front().entity;
  // The added vertex lies halfway between (1,1) and (3,5), which is (2,3).
  EXPECT_EQ(mid.x(1), 2);
  EXPECT_EQ(mid.y(1), 3);
  // A closed line of two vertices goes back to its first: three vertices, no midpoint.
  Entity closed = make(kind::Polyline, {{1, 1, 0}, {3, 5, 0}});
  closed.closed = 1;
  const auto closed_sets = plan_round_trip("shp", {closed}, {});
  const Entity& ring = closed_sets.front().expected.front().entity;
  ASSERT_EQ(ring.last_vertex(), 2);
  EXPECT_EQ(ring.x(1), 3);
  EXPECT_EQ(ring.x(2), 1);
  EXPECT_EQ(ring.y(2), 1);
  // One that ends where it began is written as it is.
  Entity ends_at_start = make(kind::Polyline, {{1, 1, 0}, {3, 5, 0}, {6, 1, 0}, {1, 1, 0}});
  ends_at_start.closed = 1;
  // Four vertices go in and the last index stays 3, so no second closing vertex is added although
  // the entity is marked closed.
  EXPECT_EQ(plan_round_trip("shp", {ends_at_start}, {}).front().expected.front().entity.last_vertex(), 3);
}

// Colour 0 has no colour of its own outside a block: the DXF writer gives the nearest index.
TEST(RoundTripRules, DxfColourZeroAsTheWriterWritesIt) {
  Entity black = polyline();
  black.colour_index = 0;
  black.rgb = 0;
  Entity red = polyline();
  red.colour_index = 0;
  red.rgb = 255;  // red, as the colour table holds it
  Entity given = polyline();
  given.colour_index = 30;
  // The first two differ only in rgb and come out as 7 and 1, so rgb decides when the index is 0.
  // An index that is not 0 is kept.
  const auto sets = plan_round_trip("dxf", {black, red, given}, {});
  ASSERT_EQ(sets.front().expected.size(), 3u);
  EXPECT_EQ(sets.front().expected[0].entity.colour_index, 7);
  EXPECT_EQ(sets.front().expected[1].entity.colour_index, 1);
  EXPECT_EQ(sets.front().expected[2].entity.colour_index, 30);
  Allowances off;
  off.off = {"dxf-colour-0"};
  EXPECT_EQ(plan_round_trip("dxf", {black}, off).front().expected.front().entity.colour_index, 0);
}

// Files through the real readers and writers.
class RoundTripFiles : public ::testing::Test {
 protected:
  // All formats are registered first, because the CDF reader is then looked up by its short name
  // and replaced by one that uses the two example tables. The output folder is kept apart within
  // the temporary one.
  RoundTripFiles() : m_temp_folder(m_dir.path().string()) {
    register_all_formats(m_formats);
    const std::string tables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
    m_formats.set_reader("cdf", m_formats.by_short_name("cdf")->make_reader_with_tables({tables + "$CDF.MAP", tables + "$LNGSL.DAT"}));
    std::filesystem::create_directories(m_dir.path() / "out");
  }

  // A new RoundTripCheck for each call, so no state passes from one file or set of allowances to
  // the next.
  RoundTripResult check(const std::string& format, const std::string& path, const Allowances& allowances = {}) {
    RoundTripCheck check(m_formats, format, (m_dir.path() / "out").string(), QUILLON_BIN_DIR, allowances);
    return check.run(path);
  }

  // The order of these members matters: m_temp_folder is built from the path of m_dir, so m_dir
  // has to be constructed before it and destroyed after it.
  test::TempDir m_dir;
  test::ScopedTempFolder m_temp_folder;
  FormatRegistry m_formats;
};

std::string extension_lower(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

TEST_F(RoundTripFiles, EverySampleFileKeepsWhatItsFormatHolds) {
  int files = 0;
  for (const std::string& root : {std::string(QUILLON_FIXTURES_DIR), std::string(QUILLON_SOURCE_DIR) + "/examples",
                                 std::string(QUILLON_SOURCE_DIR) + "/fuzz/seeds", std::string(QUILLON_CORPUS_DIR)}) {
    // A folder that does not exist is passed over, so the test also runs without it.
    if (!std::filesystem::is_directory(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string ext = extension_lower(entry.path());
      if (!entry.is_regular_file() || (ext != ".asc" && ext != ".cdf" && ext != ".dxf" && ext != ".shp")) continue;
      // The extension without its dot is the short name of the format.
      const RoundTripResult result = check(ext.substr(1), entry.path().string());
      ++files;
      // A broken sample may fail its first read; one that reads must come back whole.
      if (!result.read) continue;
      // The text after << is evaluated only when the check fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(result.comparison.differences.empty())
          << entry.path() << ": " << result.comparison.differences.front();
    }
  }
  // Guards against passing with nothing tested, should the folders be missing or empty. Files that
  // fail their first read count too.
  EXPECT_GE(files, 8);
}

TEST_F(RoundTripFiles, AWrittenFileThatDoesNotReadBackIsReported) {
  // CDF cuts a number wider than its column: 6.00000001239E+61 into "6.00000001239E+", no number.
  const std::string path = m_dir.write("wide.cdf", test::cr_lf({"B01000000", "CU600000001239e50              1"}));
  Allowances strict;
  strict.strict = true;
  const RoundTripResult result = check("cdf", path, strict);
  // read speaks of the first reading, of the sample itself. The failure to read the written file
  // comes back as a difference and not as an exception.
  ASSERT_TRUE(result.read);
  ASSERT_EQ(result.comparison.differences.size(), 1u);
  EXPECT_NE(result.comparison.differences.front().find("the written file does not read back"), std::string::npos)
      << result.comparison.differences.front();
  // Without strict checking the same loss is let through.
  EXPECT_TRUE(check("cdf", path).comparison.differences.empty());
}

// Each fault row has a small file that shows its loss. Once a fix makes the file come back whole,
// the row has to go, so that the fuzz entries look for the loss again.
TEST_F(RoundTripFiles, EveryKnownFaultStillShowsInItsFixture) {
  Allowances strict;
  strict.strict = true;
  for (const KnownLoss& loss : known_losses()) {
    // The other allowances hold under strict checking as well, so the strict run below could not
    // make them show.
    if (loss.allowance != Allowance::Fault) continue;
    // The fixture is found by the row itself, as <id>.<format> in the roundtrip folder, so a new
    // fault row needs a file of that name.
    const std::string path = std::string(QUILLON_FIXTURES_DIR) + "/roundtrip/" + std::string(loss.id) + "." +
                             std::string(loss.format);
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "every fault row needs a fixture that shows it";
    const RoundTripResult tolerant = check(std::string(loss.format), path);
    ASSERT_TRUE(tolerant.read) << tolerant.read_error;
    EXPECT_TRUE(tolerant.comparison.differences.empty()) << tolerant.comparison.differences.front();
    // No differences alone would also fit a file that shows no loss at all. The count proves that
    // this very row was used.
    EXPECT_GT(tolerant.comparison.tolerated.count(std::string(loss.id)), 0u);
    const RoundTripResult shown = check(std::string(loss.format), path, strict);
    EXPECT_FALSE(shown.comparison.differences.empty())
        << "the loss no longer shows: remove the row " << loss.id << " from fuzz/roundtrip/RoundTripFields.cpp";
  }
}

}  // namespace
