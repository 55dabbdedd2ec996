// The reprojecting writer against gdaltransform on the same points, circles drawn before they
// move, texts turning with the grid, systems passed to the writer, and the errors.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ReprojectingWriter.h"
#include "formats/ogr/GdalModuleCode.h"
#include "formats/ogr/OgrTestSupport.h"
#include "support/GdalModuleSupport.h"
#include "util/Error.h"

namespace quillon::test {
namespace {

// Keeps what it is given.
class KeepingWriter : public Writer {
 public:
  std::vector<Entity> entities;
  std::vector<std::string> systems;  // the authority codes (or names) of the known systems it was told
  bool finished = false;

  void set_filename(const std::string& path) override { m_path = path; }
  const std::string& filename() const override { return m_path; }
  // The input's own system comes unread, and GDAL may not know it.
  void set_coordinate_system(const CoordinateSystem& system) override {
    if (system.known()) systems.push_back(system.label());
  }
  WriteOutcome write(Entity& entity) override {
    entities.push_back(entity);
    return WriteOutcome::written(1);
  }
  void finish() override { finished = true; }

 private:
  std::string m_path;
};

struct Reprojection {
  const char* name;
  const char* from;
  const char* to;
  std::vector<std::pair<double, double>> points;
};

class AgainstGdaltransform : public ::testing::TestWithParam<Reprojection> {};

TEST_P(AgainstGdaltransform, EveryVertexLandsWhereGdaltransformPutsIt) {
  const Reprojection& c = GetParam();
  TempDir dir;
  KeepingWriter kept;
  ReprojectingWriter writer(kept, {c.from, c.to, {}});
  Entity line;
  line.kind = kind::Polyline;
  for (const auto& [x, y] : c.points) line.add_vertex(x, y, 0);
  Entity point = make_entity(kind::Points, {c.points.front()});
  writer.write(line);
  writer.write(point);

  const auto expected = gdaltransform(dir, c.points, c.from, c.to);
  ASSERT_EQ(kept.entities.size(), 2u);
  const auto moved = vertices_of(kept.entities[0]);
  ASSERT_EQ(moved.size(), expected.size());
  for (std::size_t i = 0; i < moved.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(moved[i].first, expected[i].first, 1e-6);
    EXPECT_NEAR(moved[i].second, expected[i].second, 1e-6);
  }
  EXPECT_EQ(vertices_of(kept.entities[1]), (std::vector<std::pair<double, double>>{moved.front()}));
  EXPECT_EQ(kept.systems, std::vector<std::string>{c.to});
}

INSTANTIATE_TEST_SUITE_P(
    Systems, AgainstGdaltransform,
    ::testing::Values(
        Reprojection{"wgs84_to_utm15", "EPSG:4326", "EPSG:32615",
                     {{-97.5, 35.25}, {-93.123456789, 30.000001}, {-90.0001, 47.75}}},
        // NAD27 to NAD83 through the datum shift PROJ picks, both in UTM zone 15 (metres).
        Reprojection{"nad27_to_nad83", "EPSG:26715", "EPSG:26915",
                     {{500000, 3900000}, {612345.678, 4012345.125}, {389000.5, 5250000.25}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReprojectingWriter, CirclesAndArcsAreDrawnBeforeTheyMove) {
  TempDir dir;
  KeepingWriter kept;
  ReprojectingWriter writer(kept, {"EPSG:32615", "EPSG:4326", {}});
  Entity circle = make_entity(kind::Circle, {{500000, 4000000}});
  circle.radius = 1000;
  circle.colour_index = 5;
  writer.write(circle);
  ASSERT_EQ(kept.entities.size(), 1u);
  const Entity& polyline = kept.entities[0];
  EXPECT_EQ(polyline.kind, kind::Polyline);
  EXPECT_EQ(polyline.colour_index, 5);  // kept through the expansion
  // Ten degrees a step around the circle in metres, then each vertex moved.
  std::vector<std::pair<double, double>> drawn;
  for (int a = 0; a <= 360; a += 10)
    drawn.emplace_back(500000 + 1000 * std::cos(a * M_PI / 180), 4000000 + 1000 * std::sin(a * M_PI / 180));
  drawn.push_back(drawn.back());
  const auto expected = gdaltransform(dir, drawn, "EPSG:32615", "EPSG:4326");
  const auto moved = vertices_of(polyline);
  ASSERT_EQ(moved.size(), expected.size());
  for (std::size_t i = 0; i < moved.size(); ++i) {
    EXPECT_NEAR(moved[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(moved[i].second, expected[i].second, 1e-9) << i;
  }
}

TEST(ReprojectingWriter, TextsKeepTheirDirectionOnTheGround) {
  TempDir dir;
  // Due east in longitude and latitude, 4.5 degrees west of the zone's central meridian: grid
  // north there leans from true north, so the text turns by the convergence.
  KeepingWriter kept;
  ReprojectingWriter writer(kept, {"EPSG:4326", "EPSG:32615", {}});
  Entity text = make_entity(kind::Text, {{-97.5, 35.25}});
  text.text = "Well 7";
  text.text_angle = 0;
  writer.write(text);
  const auto ends = gdaltransform(dir, {{-97.5, 35.25}, {-97.4999, 35.25}}, "EPSG:4326", "EPSG:32615");
  const double expected = std::atan2(ends[1].second - ends[0].second, ends[1].first - ends[0].first) * 180 / M_PI;
  ASSERT_EQ(kept.entities.size(), 1u);
  // Angles count from 0 to 360.
  EXPECT_NEAR(kept.entities[0].text_angle, expected + 360, 1e-3);
  EXPECT_LT(kept.entities[0].text_angle, 358);  // it did turn
  EXPECT_NEAR(kept.entities[0].x(0), ends[0].first, 1e-6);
}

TEST(ReprojectingWriter, TheWriterIsToldTheSystemOfWhatItGets) {
  struct Case {
    const char* name;
    CoordinateSystemChoice choice;
    std::string input;  // what the input says
    std::vector<std::string> told;
    bool moved;
  } cases[] = {
      {"the input's own passes on", {}, "EPSG:26915", {"EPSG:26915"}, false},
      {"the source given counts over the input's", {"EPSG:32615", {}, {}}, "EPSG:26915", {"EPSG:32615"}, false},
      {"assigned: said, nothing moves", {{}, {}, "EPSG:3857"}, "EPSG:26915", {"EPSG:3857"}, false},
      {"the target", {{}, "EPSG:4326", {}}, "EPSG:32615", {"EPSG:4326"}, true},
      {"no system anywhere", {}, "", {}, false},
      {"the input's own GDAL cannot read is dropped", {}, "nonsense", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeepingWriter kept;
    ReprojectingWriter writer(kept, c.choice);
    writer.set_input_system(c.input);
    Entity e = make_entity(kind::Points, {{500000, 4000000}});
    writer.write(e);
    writer.finish();
    EXPECT_EQ(kept.systems, c.told);
    EXPECT_EQ(kept.entities[0].x(0) != 500000, c.moved);
    EXPECT_TRUE(kept.finished);
  }
  // Nothing written: the system is told before the writer finishes.
  KeepingWriter empty;
  ReprojectingWriter writer(empty, {});
  writer.set_input_system("EPSG:32615");
  writer.finish();
  EXPECT_EQ(empty.systems, std::vector<std::string>{"EPSG:32615"});
}

// Without a system chosen the input's own reaches the writer unread: GDAL is asked only by a
// writer that looks at it, once.
TEST(ReprojectingWriter, TheInputsOwnSystemIsReadOnlyByAWriterThatLooks) {
  class IgnoringWriter : public KeepingWriter {
   public:
    int told = 0;
    void set_coordinate_system(const CoordinateSystem&) override { ++told; }
  };
  CountingModule counting(gdal_module_code());
  const ModuleInPlace in_place(&counting);
  IgnoringWriter ignoring;
  {
    ReprojectingWriter writer(ignoring, {});
    writer.set_input_system("EPSG:26915");
    Entity e = make_entity(kind::Points, {{500000, 4000000}});
    writer.write(e);
    writer.finish();
  }
  EXPECT_EQ(ignoring.told, 1);
  EXPECT_EQ(counting.total(), 0);

  KeepingWriter looking;
  ReprojectingWriter writer(looking, {});
  writer.set_input_system("EPSG:26915");
  Entity e = make_entity(kind::Points, {{500000, 4000000}});
  writer.write(e);
  writer.write(e);
  writer.finish();
  EXPECT_EQ(looking.systems, std::vector<std::string>{"EPSG:26915"});
  EXPECT_EQ(counting.calls["read_system"], 1);
  EXPECT_EQ(counting.total(), 1);
}

TEST(ReprojectingWriter, WhatCannotMoveIsAnErrorThatSaysWhich) {
  // An unknown text stops the run before anything is made.
  try {
    KeepingWriter kept;
    ReprojectingWriter writer(kept, {{}, "EPSG:999999", {}});
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::InvalidArgument);
    EXPECT_NE(e.description().find("unknown coordinate system \"EPSG:999999\""), std::string::npos) << e.description();
  }
  // A target with no source to move from.
  {
    KeepingWriter kept;
    ReprojectingWriter writer(kept, {{}, "EPSG:4326", {}});
    Entity e = make_entity(kind::Points, {{1, 1}});
    try {
      writer.write(e);
      ADD_FAILURE() << "no error";
    } catch (const QuillonError& error) {
      EXPECT_NE(error.description().find("needs the input's coordinate system"), std::string::npos);
    }
  }
  // A latitude past the pole, at the second point of the third entity.
  KeepingWriter kept;
  ReprojectingWriter writer(kept, {"EPSG:4326", "EPSG:32615", {}});
  for (int i = 0; i < 2; ++i) {
    Entity good = make_entity(kind::Polyline, {{-93, 30}, {-92, 31}});
    writer.write(good);
  }
  Entity bad = make_entity(kind::Polyline, {{-93, 30}, {-93, 95}, {-92, 31}});
  try {
    writer.write(bad);
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& error) {
    EXPECT_EQ(error.number(), err::InvalidArgument);
    EXPECT_EQ(error.description().rfind("point 2 of entity 3 cannot be reprojected to EPSG:32615", 0), 0u)
        << error.description();
  }
  EXPECT_EQ(kept.entities.size(), 2u);
}

}  // namespace
}  // namespace quillon::test
