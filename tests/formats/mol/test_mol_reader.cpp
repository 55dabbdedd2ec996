/*
 * Checks OverlayReader, and the OverlayRecordWalk that steps through such a file, on byte strings
 * built by overlay(). set_filename scans the file for its distinct layer bytes; after that a
 * single next_entity call gives the entity a code and ends the input without vertices. A
 * conversion therefore lists layers but writes an empty file. The walk is tested by itself first,
 * since the layer lists depend on the positions it visits.
 */
#include "formats/mol/OverlayReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "formats/asc/AsciiTestSupport.h"
#include "formats/mol/OverlayRecordWalk.h"
#include "formats/register_all.h"
#include "util/Error.h"

namespace quillon {
namespace {

using test::read_file_bytes;
using test::ScanRecordingServices;
using test::TempDir;

// A map overlay of the given length with a marked record (02 00 12 00, layer byte 14 bytes on)
// at each of the offsets, the rest filled with a byte that never forms a marker.
std::string overlay(std::size_t length, const std::vector<std::pair<std::size_t, std::uint8_t>>& records) {
  std::string bytes(length, '\x55');
  for (auto [offset, layer] : records) {
    const char marker[] = {'\x02', '\x00', '\x12', '\x00'};
    // The bounds checks here and below let a record run past the end, which is how a test makes a
    // marker without its layer byte.
    for (std::size_t i = 0; i < 4 && offset + i < length; ++i) bytes[offset + i] = marker[i];
    if (offset + 14 < length) bytes[offset + 14] = static_cast<char>(layer);
  }
  return bytes;
}

std::vector<std::string> layers_of(const std::string& bytes) {
  TempDir dir;
  test::ScriptedServices services;
  OverlayReader reader(services);
  reader.set_filename(dir.write("map.mol", bytes));
  return reader.layers().items();
}

// At 0 there is no marker, so the walk adds 12; the marker at 12 adds 30, giving 42; then come 54
// and 66, which is past the 60 bytes. Layer 7 is read from byte 12 + 14 = 26.
TEST(OverlayRecordWalk, StepsTwelveBytesOrThirtyAfterAMarker) {
  TempDir dir;
  OverlayRecordWalk walk;
  ASSERT_TRUE(walk.open(dir.write("map.mol", overlay(60, {{12, 7}}))));
  std::vector<std::int64_t> positions;
  std::vector<int> layers;
  do {
    positions.push_back(walk.position());
    std::uint8_t layer = 0;
    if (walk.step(layer)) layers.push_back(layer);
  } while (!walk.done());
  EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 12, 42, 54}));
  EXPECT_EQ(layers, (std::vector<int>{7}));
}

// done() is false until the first step, even with no bytes, so a loop steps first and checks
// after, as the test above does.
TEST(OverlayRecordWalk, EmptyFileIsSteppedOnce) {
  TempDir dir;
  OverlayRecordWalk walk;
  ASSERT_TRUE(walk.open(dir.write("empty.mol", "")));
  EXPECT_FALSE(walk.done());
  std::uint8_t layer = 0;
  EXPECT_FALSE(walk.step(layer));
  EXPECT_TRUE(walk.done());
}

struct LayerCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> layers;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class OverlayLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(OverlayLayers, AreTheDistinctLayerBytesInOrder) { EXPECT_EQ(layers_of(GetParam().bytes), GetParam().layers); }

// Layer 0 counts as a layer, and a repeat adds nothing. In MarkerBetweenPositions the walk visits
// 0, 12, 24 and so on, passing over 6. In TruncatedRecord the layer byte would be at 26, beyond
// the 20 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, OverlayLayers,
    ::testing::Values(LayerCase{"OneRecord", overlay(60, {{12, 7}}), {"7"}},
                      LayerCase{"SameLayerTwice", overlay(90, {{0, 3}, {30, 3}}), {"3"}},
                      LayerCase{"SeveralInOrder", overlay(120, {{0, 200}, {30, 0}, {60, 255}, {90, 0}}), {"200", "0", "255"}},
                      // A marker off the walk's positions is never seen.
                      LayerCase{"MarkerBetweenPositions", overlay(60, {{6, 9}}), {}},
                      // Cut off before its layer byte: the record carries no layer.
                      LayerCase{"TruncatedRecord", overlay(20, {{12, 4}}), {}},
                      LayerCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayReader, FixtureOfFourRecordsListsItsThreeLayers) {
  test::ScriptedServices services;
  OverlayReader reader(services);
  reader.set_filename(test::existing_file(std::string(QUILLON_FIXTURES_DIR) + "/mol/four_records.mol"));
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"4", "17", "250"}));
}

// The one call a file gets: the entity's code from its layer, nothing read, the input exhausted.
TEST(OverlayReader, OneCallAssignsTheCodeAndEndsTheInput) {
  struct Case {
    const char* layer;
    const char* code;
  };
  // Layers and codes pair by position: the file lists 5, 6, so layer 6 takes the second code. An
  // empty layer or one not in the list gets 0900000.
  for (const Case c : {Case{"", "0900000"}, Case{"6", "2222222"}, Case{"9", "0900000"}}) {
    SCOPED_TRACE(c.layer);
    TempDir dir;
    test::ScriptedServices services;
    OverlayReader reader(services);
    reader.set_filename(dir.write("map.mol", overlay(120, {{0, 5}, {30, 6}})));
    reader.codes().add("1111111");
    reader.codes().add("2222222");
    EXPECT_FALSE(reader.at_end());
    Entity e;
    e.layer = c.layer;
    reader.next_entity(e);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.last_vertex(), -1);
    EXPECT_TRUE(reader.at_end());
    // Progress stays 0 even at the end, so a caller has to go by at_end().
    EXPECT_EQ(reader.progress(), 0);
  }
}

TEST(OverlayReader, ScanShowsTheWindowOverTheFileLengthAndYieldsPerRecord) {
  TempDir dir;
  ScanRecordingServices services;
  OverlayReader reader(services);
  reader.set_filename(dir.write("map.mol", overlay(60, {{12, 7}})));
  EXPECT_EQ(services.kinds, (std::vector<ScanKind>{ScanKind::Layers}));
  EXPECT_EQ(services.scan->maximums, (std::vector<double>{60}));
  // The values are the next position plus 1, held at the file length: 12, 42, 54 and 66 give 13,
  // 43, 55 and 60. One event goes with each of the four steps.
  EXPECT_EQ(services.scan->values, (std::vector<double>{13, 43, 55, 60}));
  EXPECT_EQ(services.events, 4);
}

TEST(OverlayReader, SettingTheNameAgainStartsOver) {
  TempDir dir;
  test::ScriptedServices services;
  OverlayReader reader(services);
  reader.set_filename(dir.write("a.mol", overlay(60, {{0, 1}})));
  Entity e;
  reader.next_entity(e);
  ASSERT_TRUE(reader.at_end());
  const std::string b = dir.write("b.mol", overlay(60, {{0, 2}}));
  reader.set_filename(b);
  EXPECT_EQ(reader.filename(), b);
  // The new name must undo the exhausted state as well as the old layer list, or a loop on
  // at_end() would skip the second file.
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"2"}));
}

TEST(OverlayReader, MissingFileRaisesAFileErrorNamingIt) {
  TempDir dir;
  test::ScriptedServices services;
  OverlayReader reader(services);
  const std::string path = dir.file("none.mol");
  const QuillonError e = test::raised_error([&] { reader.set_filename(path); });
  EXPECT_EQ(e.number(), err::FileAccess);
  EXPECT_EQ(e.where().file, path);
  // A failed open leaves the reader at its end, so a loop on at_end() makes no call.
  EXPECT_TRUE(reader.at_end());
}

TEST(OverlayReader, ConvertsToAnEmptyLandmarkFileThroughTheRun) {
  TempDir dir;
  FormatRegistry registry;
  register_all_formats(registry);
  test::ScriptedServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  // Offset 600 is on the walk: from 60 it takes 45 steps of 12. Its layer 12 is a repeat, so two
  // layers are listed.
  const RunSummary summary = run.run({dir.write("map.mol", overlay(4000, {{0, 12}, {30, 3}, {600, 12}})),
                                      dir.file("out.asc"), registry.by_short_name("mol"), registry.by_short_name("asc"), {}});
  ASSERT_TRUE(summary.checks_passed);
  EXPECT_EQ(summary.calls, 1);
  EXPECT_EQ(summary.layers, (std::vector<std::string>{"12", "3"}));
  EXPECT_EQ(read_file_bytes(dir.file("out.asc")), "");
}

}  // namespace
}  // namespace quillon
