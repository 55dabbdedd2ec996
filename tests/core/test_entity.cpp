/*
 * Exercises Entity as a store of three separate coordinate sequences, x, y and z, that grow and
 * shrink on their own and report -1 as their last index when empty. A vertex exists only where x
 * and y both reach, so last_vertex() follows the shorter of the two and ignores z. Later tests fix
 * which attributes clear() resets and how reset_to_centroid() reduces a shape to the middle of its
 * bounding box.
 */
#include <gtest/gtest.h>

#include "core/Entity.h"
#include "util/Error.h"

using quillon::Entity;

TEST(Entity, NewAndClearedHaveNoVertices) {
  Entity e;
  EXPECT_EQ(e.last_vertex(), -1);
  EXPECT_EQ(e.x(0), 0);
  e.add_vertex(1, 2, 3);
  e.clear();
  EXPECT_EQ(e.last_vertex(), -1);
  EXPECT_EQ(e.y(0), 0);
}

TEST(Entity, SettingPastTheEndGrowsWithZeros) {
  Entity e;
  e.set_x(5, 1);
  EXPECT_EQ(e.last_x(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.x(i), 0);
  EXPECT_EQ(e.last_y(), -1);
  // x has six elements here, but y has none, so there is no complete vertex yet.
  EXPECT_EQ(e.last_vertex(), -1);
  // y now ends at 2 and x at 5, so the last vertex is the smaller index, 2, although z is still
  // empty.
  e.set_y(2, 4);
  EXPECT_EQ(e.last_vertex(), 2);
}

TEST(Entity, NegativeIndexRaisesSubscriptOutOfRange) {
  Entity e;
  try {
    // x refuses a negative index with error 9 and must stay empty afterwards, whereas z below
    // accepts one.
    e.set_x(-1, 3);
    FAIL() << "no error";
  } catch (const quillon::QuillonError& err) {
    EXPECT_EQ(err.number(), 9);
  }
  EXPECT_EQ(e.last_x(), -1);
  e.set_z(-4, 2.5f);  // taken as index 0
  EXPECT_EQ(e.last_z(), 0);
  EXPECT_EQ(e.z(0), 2.5f);
}

TEST(Entity, AddPointAppendsEachSequence) {
  Entity e;
  for (int i = 0; i < 3; ++i) e.add_vertex(1, 2, 3);
  EXPECT_EQ(e.last_vertex(), 2);
  EXPECT_EQ(e.x(2), 1);
  EXPECT_EQ(e.y(2), 2);
  EXPECT_EQ(e.z(2), 3);

  // x starts with two elements and y with one, so the appended vertex is split: 3 lands at x(2)
  // and 8 at y(1).
  Entity uneven;
  uneven.set_x(0, 1);
  uneven.set_x(1, 2);
  uneven.set_y(0, 7);
  uneven.add_vertex(3, 8, 0);
  EXPECT_EQ(uneven.x(2), 3);
  EXPECT_EQ(uneven.y(1), 8);
  EXPECT_EQ(uneven.last_vertex(), 1);

  // A first coordinate of 0 must count as an element, otherwise the second vertex would overwrite
  // index 0.
  Entity zero_start;
  zero_start.add_vertex(0, 5, 0);
  zero_start.add_vertex(1, 6, 0);
  EXPECT_EQ(zero_start.last_vertex(), 1);
  EXPECT_EQ(zero_start.x(0), 0);
  EXPECT_EQ(zero_start.y(1), 6);
}

TEST(Entity, ZHasSinglePrecision) {
  Entity e;
  e.set_z(0, 0.1f);
  EXPECT_EQ(e.z(0), 0.1f);
  // Widening 0.1f to double does not give 0.1, so this holds only while z comes back in single
  // precision.
  EXPECT_NE(static_cast<double>(e.z(0)), 0.1);
  e.add_vertex(0, 0, 0.1);
  EXPECT_EQ(e.z(1), 0.1f);
}

TEST(Entity, RemoveLastVertexKeepsASingleVertex) {
  Entity e;
  for (int i = 0; i < 3; ++i) e.add_vertex(i, i, i);
  e.remove_last_vertex();
  EXPECT_EQ(e.last_vertex(), 1);
  Entity one;
  one.add_vertex(4, 5, 6);
  one.remove_last_vertex();
  EXPECT_EQ(one.last_vertex(), 0);
  EXPECT_EQ(one.x(0), 4);
}

TEST(Entity, reset_to_centroid) {
  Entity rect;
  rect.kind = 2;
  rect.add_vertex(2, 2, 0);
  rect.add_vertex(4, 2, 0);
  rect.add_vertex(4, 6, 0);
  rect.add_vertex(2, 6, 0);
  rect.reset_to_centroid();
  EXPECT_EQ(rect.last_vertex(), 0);
  EXPECT_EQ(rect.x(0), 3);
  EXPECT_EQ(rect.y(0), 4);
  EXPECT_EQ(rect.z(0), 0);
  EXPECT_EQ(rect.kind, 0);

  // Points at (0, 0) are left out of the box. The rest span 10 to 20 in x and 10 to 30 in y, which
  // gives (15, 20); counting the origin would give (10, 15).
  Entity zeros;
  for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {0, 0}, {0, 0}, {20, 30}}) zeros.add_vertex(x, y, 0);
  zeros.reset_to_centroid();
  EXPECT_EQ(zeros.x(0), 15);
  EXPECT_EQ(zeros.y(0), 20);

  Entity empty;
  // Without any vertex the result is still one point, placed at the origin.
  empty.reset_to_centroid();
  EXPECT_EQ(empty.last_vertex(), 0);
  EXPECT_EQ(empty.x(0), 0);
  EXPECT_EQ(empty.y(0), 0);
}

TEST(Entity, ClearKeepsTextLayerAndJustification) {
  Entity e;
  e.kind = 3;
  e.text = "WELL 1";
  e.layer = "RED";
  e.justification = 0x21;
  e.text_size = 12;
  e.text_angle = 45;
  e.radius = 3;
  e.rgb = 255;
  e.code = "0100000";
  e.closed = 1;
  e.colour_index = 7;
  e.add_vertex(1, 1, 0);
  e.clear();
  EXPECT_EQ(e.text, "WELL 1");
  EXPECT_EQ(e.layer, "RED");
  EXPECT_EQ(e.justification, 0x21);
  EXPECT_EQ(e.radius, 3);
  EXPECT_EQ(e.rgb, 255);
  EXPECT_EQ(e.code, "0100000");
  EXPECT_EQ(e.text_size, 0);
  EXPECT_EQ(e.text_angle, 0);
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.closed, 0);
  EXPECT_EQ(e.colour_index, 0);
}

TEST(Entity, RemoveLastVertexTreatsEachSequenceOnItsOwn) {
  Entity e;
  e.set_x(0, 1);
  e.set_x(1, 2);
  e.set_x(2, 3);
  e.set_y(0, 9);
  // x shrinks from three elements to two, while the empty z stays at -1.
  e.remove_last_vertex();
  EXPECT_EQ(e.last_x(), 1);
  EXPECT_EQ(e.last_y(), 0);  // a single element stays
  EXPECT_EQ(e.last_z(), -1);
  EXPECT_EQ(e.y(0), 9);
}

TEST(Entity, ResetToCentroidBoxesZToo) {
  Entity e;
  e.kind = 2;
  e.closed = 1;
  e.layer = "L";
  e.add_vertex(2, 2, 10);
  e.add_vertex(4, 6, 20);
  e.reset_to_centroid();
  EXPECT_EQ(e.last_vertex(), 0);
  EXPECT_EQ(e.z(0), 15);
  EXPECT_EQ(e.closed, 0);
  EXPECT_EQ(e.layer, "L");

  // Coordinates beyond the box's starting values never reach that side of it.
  Entity far;
  // The low side of the box starts at 99999999 and 2e8 is not below it, so x becomes (99999999 +
  // 200000000) / 2 = 149999999.5.
  far.add_vertex(2e8, 1, 0);
  far.reset_to_centroid();
  EXPECT_EQ(far.x(0), (99999999.0 + 2e8) / 2);
}

TEST(Entity, ClearResetsTheAnglesAndKeepsTheStyles) {
  Entity e;
  e.start_angle = 10;
  e.end_angle = 45;
  e.line_style = "DASHED";
  e.text_units = "M";
  e.clear();
  EXPECT_EQ(e.start_angle, 0);
  EXPECT_EQ(e.end_angle, 0);
  EXPECT_EQ(e.line_style, "DASHED");
  EXPECT_EQ(e.text_units, "M");
  // Reading outside a sequence, past the end or below zero, yields 0 instead of the error that
  // set_x(-1) raises.
  EXPECT_EQ(e.z(3), 0);
  EXPECT_EQ(e.x(-1), 0);
}
