// A drawing written by DxfWriter reads back through DxfReader with the same kinds, vertices,
// layers, colours and closed flags. An entity without a colour number or RGB is written in 7.
#include <gtest/gtest.h>

#include <array>

#include "core/ConversionRun.h"
#include "formats/dxf/DxfTestSupport.h"
#include "formats/dxf/DxfWriter.h"
#include "formats/register_all.h"

using namespace quillon;
using test::EntitySnapshot;

namespace {

// The cast keeps the low eight bits, so colour must be 0 to 255. 0 stands for no colour number,
// which leaves the choice to the writer.
Entity make(std::uint8_t kind, const std::string& layer, int colour, const std::vector<std::array<double, 3>>& vertices) {
  Entity e = test::make_entity(kind, layer, vertices);
  e.colour_index = static_cast<std::uint8_t>(colour);
  return e;
}

// Builds a fresh list on each call, so what write() changes in one test cannot leak into the
// other. The radii, sizes and angles are exact in binary, which lets expect_same compare them with
// plain equality.
std::vector<Entity> drawing() {
  std::vector<Entity> es;
  es.push_back(make(kind::Points, "WELLS", 3, {{100.5, 200.25, 1.5}, {-7, 8, 0}}));
  es.push_back(make(kind::Lines, "ROADS", 255, {{1, 2, 0}, {3, 4, 0}, {5, 6.125, 2}}));
  es.push_back(make(kind::Polyline, "LEASE 1", 254, {{1, 1, 0}, {4, 1, 0}, {4, 4, 0}, {1234567.125, -0.001, 0}}));
  es.back().closed = 1;
  es.push_back(make(kind::Text, "TEXT", 9, {{5, 6, 0}}));
  es.back().text = "Well A-1";
  es.back().text_size = 3;
  es.back().text_angle = 12.5;
  // One byte carries two text groups: the low hex digit goes to group 72 and the high one to 73.
  // 0x32 is written as 2 and 3, and the reader must join them again.
  es.back().justification = 0x32;
  es.push_back(make(kind::Circle, "WELLS", 0, {{1, 2, 3}}));
  es.back().radius = 4.5f;
  es.push_back(make(kind::Arc, "ARCS", 200, {{3, 4, 0}}));
  es.back().radius = 2;
  es.back().start_angle = 30;
  es.back().end_angle = 300.5f;
  es.back().line_style = "DASHED";
  return es;
}

// What the reader should give for one written entity: a point entity per vertex, a line entity
// per segment.
std::vector<EntitySnapshot> expected_back(const Entity& e) {
  std::vector<EntitySnapshot> out;
  EntitySnapshot s = test::snapshot(e);
  if (s.line_style.empty()) s.line_style = "CONTINUOUS";
  if (s.colour == 0 && s.rgb == 0) s.colour = 7;
  if (e.kind == kind::Points || e.kind == kind::Lines) {
    // Line pieces overlap by one vertex because i moves on by 1 while per is 2: the three ROADS
    // vertices give segments 0-1 and 1-2. Writing the bound as i + per keeps the unsigned sizes
    // from wrapping when there are fewer vertices than per; the result is then empty.
    const std::size_t per = e.kind == kind::Points ? 1 : 2;
    for (std::size_t i = 0; i + per <= s.x.size(); ++i) {
      EntitySnapshot part = s;
      part.x.assign(s.x.begin() + static_cast<long>(i), s.x.begin() + static_cast<long>(i + per));
      part.y.assign(s.y.begin() + static_cast<long>(i), s.y.begin() + static_cast<long>(i + per));
      part.z.assign(s.z.begin() + static_cast<long>(i), s.z.begin() + static_cast<long>(i + per));
      out.push_back(part);
    }
    return out;
  }
  out.push_back(s);
  return out;
}

void expect_same(const EntitySnapshot& got, const EntitySnapshot& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.layer, want.layer);
  EXPECT_EQ(got.line_style, want.line_style);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
  EXPECT_EQ(got.colour, want.colour);
  // Closed has more than one true value, as the writer accepts 255 as well as 1, so the two sides
  // are compared as yes or no.
  EXPECT_EQ(got.closed != 0, want.closed != 0);
  if (want.kind == kind::Text) {
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.text_size, want.text_size);
    EXPECT_EQ(got.text_ang, want.text_ang);
    EXPECT_EQ(got.text_just, want.text_just);
  }
  if (want.kind == kind::Circle || want.kind == kind::Arc) {
    EXPECT_EQ(got.rad, want.rad);
  }
  if (want.kind == kind::Arc) {
    EXPECT_EQ(got.ang_start, want.ang_start);
    EXPECT_EQ(got.ang_end, want.ang_end);
  }
}

}  // namespace

TEST(DxfRoundTrip, WriterThenReaderKeepsKindsVerticesLayersAndColours) {
  test::TempDir dir;
  test::DxfServices services;
  const std::string path = dir.file("round.dxf");
  std::vector<EntitySnapshot> want;
  {
    DxfWriter writer;
    writer.set_filename(path);
    for (auto& e : drawing()) {
      for (auto& s : expected_back(e)) want.push_back(s);
      writer.write(e);
    }
    writer.finish();
  }
  DxfReader reader(services);
  reader.set_filename(path);
  // WELLS is listed once, at the place of its first use, although the circle uses it again.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"WELLS", "ROADS", "LEASE 1", "TEXT", "ARCS"}));
  const auto got = test::read_entities(reader);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same(got[i], want[i]);
  }
  EXPECT_TRUE(services.messages.empty());  // our own files end lines in CR LF
}

TEST(DxfRoundTrip, ConversionRunFromDxfToDxfGivesTheSameEntities) {
  test::TempDir dir;
  test::DxfServices services;
  const std::string first = dir.file("first.dxf"), second = dir.file("second.dxf");
  {
    DxfWriter writer;
    writer.set_filename(first);
    for (auto& e : drawing()) writer.write(e);
    writer.finish();
  }
  FormatRegistry registry;
  register_all_formats(registry);
  const FormatInfo* dxf = registry.by_short_name("dxf");
  ASSERT_TRUE(dxf && dxf->make_reader && dxf->make_writer);
  RunHooks hooks;
  ConversionRun run(services, hooks);
  RunInputs inputs;
  inputs.input_path = first;
  inputs.output_path = second;
  inputs.input_format = inputs.output_format = dxf;
  const RunSummary summary = run.run(inputs);
  EXPECT_EQ(summary.written[kind::Arc], 1);
  // Both files are read by the same reader and compared with each other, so this shows what the
  // run itself preserves; the test above ties a written file to drawing().
  const auto a = test::read_entities(first, services), b = test::read_entities(second, services);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same(b[i], a[i]);
  }
}
