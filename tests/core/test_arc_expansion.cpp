/*
 * Checks how an arc or circle, given as one centre vertex with a radius and two angles, is turned
 * into a polyline in place. Helpers build the entity and turn the resulting vertices back into
 * angles around the centre, which are compared with the expected list. Tests that hold for both
 * ways of stepping run once for each; the others pin where the two differ and what an expander
 * remembers from one entity to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/ArcExpansion.h"

namespace quillon {
namespace {

constexpr double kPi = 3.14159265358979;

// The centre gets height 5 and the colour and angles get values of their own, so that a test can
// tell a field that was reset from one that was never set.
Entity arc(double cx, double cy, float radius, float start, float end, std::uint8_t type = kind::Arc) {
  Entity e;
  e.kind = type;
  e.add_vertex(cx, cy, 5);
  e.radius = radius;
  e.start_angle = start;
  e.end_angle = end;
  e.layer = "WELLS";
  e.code = "0100000";
  e.rgb = 255;
  e.colour_index = 3;
  return e;
}

// The angle in degrees of vertex i around (cx, cy), in 0..360.
double angle_of(const Entity& e, int i, double cx, double cy) {
  double a = std::atan2(e.y(i) - cy, e.x(i) - cx) * 180 / kPi;
  // The small tolerance keeps rounding noise just below 0 from turning into nearly 360.
  if (a < -1e-9) a += 360;
  return a;
}

// Angles may be given past 360, as 370 is for 10. Heights must be 0, so the centre's 5 is not
// carried over to the vertices.
void expect_angles(const Entity& e, double cx, double cy, const std::vector<double>& angles) {
  // last_vertex is an index, hence the + 1. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(e.last_vertex() + 1, static_cast<std::int32_t>(angles.size()));
  for (std::size_t i = 0; i < angles.size(); ++i) {
    double expected = std::fmod(angles[i], 360.0);
    double got = angle_of(e, static_cast<int>(i), cx, cy);
    // Near y = 6000000 a double is rounded by about 1e-9, so a vertex meant for 0 can measure
    // 359.999999995; it is moved to just below 0 before comparing.
    if (expected == 0 && got > 359.999) got -= 360;
    EXPECT_NEAR(got, expected, 1e-6) << "vertex " << i;
    EXPECT_EQ(e.z(static_cast<std::int32_t>(i)), 0);
  }
}

class BothSteppings : public ::testing::TestWithParam<ArcStepping> {};

TEST_P(BothSteppings, ACircleHas38Vertices) {
  // Start and end are both 0, and this gives a full turn rather than an empty one.
  Entity e = arc(500000, 6000000, 10, 0, 0, kind::Circle);
  ArcExpander expander(GetParam());
  expander.expand(e);
  EXPECT_EQ(e.kind, kind::Polyline);
  ASSERT_EQ(e.last_vertex(), 37);
  EXPECT_NEAR(e.x(0), 500010, 1e-9);
  EXPECT_NEAR(e.y(0), 6000000, 1e-9);
  // 0, 10, ... 360 and the closing vertex at 360 again.
  std::vector<double> angles;
  for (int k = 0; k <= 36; ++k) angles.push_back(10.0 * k);
  angles.push_back(360);
  expect_angles(e, 500000, 6000000, angles);
  EXPECT_NEAR(e.x(37), e.x(36), 1e-6);
  EXPECT_NEAR(e.y(37), e.y(36), 1e-6);
}

// Steps of ten degrees run from the start, and the last vertex lies at the exact end: 45 after 40,
// not 50.
TEST_P(BothSteppings, AnArcFrom10To45) {
  Entity e = arc(1000, 2000, 5, 10, 45);
  ArcExpander expander(GetParam());
  expander.expand(e);
  expect_angles(e, 1000, 2000, {10, 20, 30, 40, 45});
  EXPECT_NEAR(std::hypot(e.x(4) - 1000, e.y(4) - 2000), 5, 1e-9);
}

// Layer, code, rgb and radius survive the expansion; the colour index and both angles, set to 3,
// 10 and 45 here, go back to 0.
TEST_P(BothSteppings, ExpansionClearsAsClearDoes) {
  Entity e = arc(1000, 2000, 5, 10, 45);
  ArcExpander expander(GetParam());
  expander.expand(e);
  EXPECT_EQ(e.kind, kind::Polyline);
  EXPECT_EQ(e.layer, "WELLS");
  EXPECT_EQ(e.code, "0100000");
  EXPECT_EQ(e.rgb, 255);
  EXPECT_EQ(e.radius, 5);
  EXPECT_EQ(e.colour_index, 0);
  EXPECT_EQ(e.start_angle, 0);
  EXPECT_EQ(e.end_angle, 0);
}

TEST_P(BothSteppings, BrokenAnglesEndQuickly) {
  // Angles where a ten-degree step no longer changes the value: at most one turn comes out.
  ArcExpander expander(GetParam());
  // Adding 10 to 1e30f gives 1e30f again, so a loop that only waited for the end angle would never
  // finish. The upper limit of 37 is the last index of a full circle.
  for (auto [start, end] : {std::pair{-1e30f, 1e30f}, {1e30f, 1e30f}, {0.0f, 3e38f}, {1e7f, 5.0f}}) {
    Entity e = arc(1000, 2000, 5, start, end);
    expander.expand(e);
    EXPECT_GE(e.last_vertex(), 1) << start << " " << end;
    EXPECT_LE(e.last_vertex(), 37) << start << " " << end;
  }
  Entity nan = arc(1000, 2000, 5, std::numeric_limits<float>::quiet_NaN(), 10);
  expander.expand(nan);
  // With a NaN or infinite angle no arc is drawn: the single centre vertex stays where it was.
  EXPECT_EQ(nan.last_vertex(), 0);
  EXPECT_EQ(nan.x(0), 1000);
  Entity infinite = arc(1000, 2000, 5, 0, std::numeric_limits<float>::infinity());
  expander.expand(infinite);
  EXPECT_EQ(infinite.last_vertex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steppings, BothSteppings, ::testing::Values(ArcStepping::Radians, ArcStepping::Degrees),
                         [](const auto& info) { return info.param == ArcStepping::Radians ? "Radians" : "Degrees"; });

TEST(ArcExpansion, From350To10InRadians) {
  // 350 and 360; the accumulated angle then lies just above 370; the closing vertex at 370.
  Entity e = arc(1000, 2000, 5, 350, 10);
  ArcExpander(ArcStepping::Radians).expand(e);
  expect_angles(e, 1000, 2000, {350, 360, 370});
}

// Whole tens add up exactly in degrees, so 370 is still reached as a step and the closing vertex
// repeats it. In radians the sum has already passed the end, which gives one vertex fewer.
TEST(ArcExpansion, From350To10InDegrees) {
  Entity e = arc(1000, 2000, 5, 350, 10);
  ArcExpander(ArcStepping::Degrees).expand(e);
  expect_angles(e, 1000, 2000, {350, 360, 370, 370});
}

TEST(ArcExpansion, AGeographicCentreIsDrawnWithTheRadiusInMetres) {
  ArcExpander expander(ArcStepping::Degrees);
  Entity e = arc(-114, 50, 1000, 0, 0, kind::Circle);
  expander.expand(e);
  ASSERT_EQ(e.last_vertex(), 37);
  // East: about 1000 m of longitude at 50 degrees north; north: about 1000 m of latitude.
  EXPECT_NEAR(e.y(0), 50, 1e-4);
  // At 50 degrees north a degree of longitude is about 111320 * 0.6428 = 71555 m, so 1000 m come
  // to about 0.01398 degrees. Taken as degrees, the radius would be 1000 degrees.
  EXPECT_NEAR(e.x(0) + 114, 1000 / (111320 * std::cos(50 * kPi / 180)), 2e-4);
  // Vertex 9 lies at 9 * 10 = 90 degrees, due north of the centre.
  EXPECT_NEAR(e.x(9), -114, 1e-4);
  EXPECT_NEAR(e.y(9) - 50, 1000 / 111230.0, 1e-4);

  // A second circle far from the first is drawn about its own meridian, not the first one's.
  Entity far = arc(60, 50, 1000, 0, 0, kind::Circle);
  // The same expander is used again on purpose: a meridian kept from the first circle at -114
  // would distort this one at 60.
  expander.expand(far);
  EXPECT_NEAR(far.y(0), 50, 1e-4);
  EXPECT_NEAR(far.x(0) - 60, e.x(0) + 114, 1e-6);
  EXPECT_NEAR(far.y(9) - 50, e.y(9) - 50, 1e-6);
}

TEST(ArcExpansion, OnceACentreLiesOutsideTheGeographicRangesItStaysOff) {
  ArcExpander expander(ArcStepping::Radians);
  Entity first = arc(500000, 6000000, 10, 0, 90);
  expander.expand(first);
  // The order matters: the first centre, at 500000, has already switched the geographic treatment
  // off for this expander. The radius of 10 is now added in plain coordinate units, so vertex 0
  // lies at -114 + 10 = -104.
  Entity looks_geographic = arc(-114, 50, 10, 0, 90);
  expander.expand(looks_geographic);
  EXPECT_NEAR(looks_geographic.x(0), -104, 1e-9);
  EXPECT_NEAR(looks_geographic.y(0), 50, 1e-9);
}

}  // namespace
}  // namespace quillon
