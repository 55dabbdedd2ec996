#include <gtest/gtest.h>

#include "core/Entity.h"
#include "util/Error.h"

using quillon::tEntity;

TEST(Entity, NewAndClearedHaveNoVertices) {
  tEntity e;
  EXPECT_EQ(e.PointCount(), -1);
  EXPECT_EQ(e.x(0), 0);
  e.AddPoint(1, 2, 3);
  e.Clear();
  EXPECT_EQ(e.PointCount(), -1);
  EXPECT_EQ(e.Y(0), 0);
}

TEST(Entity, SettingPastTheEndGrowsWithZeros) {
  tEntity e;
  e.set_x(5, 1);
  EXPECT_EQ(e.XCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.x(i), 0);
  EXPECT_EQ(e.YCount(), -1);
  EXPECT_EQ(e.PointCount(), -1);
  e.set_Y(2, 4);
  EXPECT_EQ(e.PointCount(), 2);
}

TEST(Entity, NegativeIndexRaisesSubscriptOutOfRange) {
  tEntity e;
  try {
    e.set_x(-1, 3);
    FAIL() << "no error";
  } catch (const quillon::QuillonError& err) {
    EXPECT_EQ(err.number(), 9);
  }
  EXPECT_EQ(e.XCount(), -1);
  e.set_Z(-4, 2.5f);  // taken as index 0
  EXPECT_EQ(e.ZCount(), 0);
  EXPECT_EQ(e.Z(0), 2.5f);
}

TEST(Entity, AddPointAppendsEachSequence) {
  tEntity e;
  for (int i = 0; i < 3; ++i) e.AddPoint(1, 2, 3);
  EXPECT_EQ(e.PointCount(), 2);
  EXPECT_EQ(e.x(2), 1);
  EXPECT_EQ(e.Y(2), 2);
  EXPECT_EQ(e.Z(2), 3);

  tEntity uneven;
  uneven.set_x(0, 1);
  uneven.set_x(1, 2);
  uneven.set_Y(0, 7);
  uneven.AddPoint(3, 8, 0);
  EXPECT_EQ(uneven.x(2), 3);
  EXPECT_EQ(uneven.Y(1), 8);
  EXPECT_EQ(uneven.PointCount(), 1);

  tEntity zero_start;
  zero_start.AddPoint(0, 5, 0);
  zero_start.AddPoint(1, 6, 0);
  EXPECT_EQ(zero_start.PointCount(), 1);
  EXPECT_EQ(zero_start.x(0), 0);
  EXPECT_EQ(zero_start.Y(1), 6);
}

TEST(Entity, ZHasSinglePrecision) {
  tEntity e;
  e.set_Z(0, 0.1f);
  EXPECT_EQ(e.Z(0), 0.1f);
  EXPECT_NE(static_cast<double>(e.Z(0)), 0.1);
  e.AddPoint(0, 0, 0.1);
  EXPECT_EQ(e.Z(1), 0.1f);
}

TEST(Entity, RemoveLastVertexKeepsASingleVertex) {
  tEntity e;
  for (int i = 0; i < 3; ++i) e.AddPoint(i, i, i);
  e.RemoveLastVertex();
  EXPECT_EQ(e.PointCount(), 1);
  tEntity one;
  one.AddPoint(4, 5, 6);
  one.RemoveLastVertex();
  EXPECT_EQ(one.PointCount(), 0);
  EXPECT_EQ(one.x(0), 4);
}

TEST(Entity, ResetToCentroid) {
  tEntity rect;
  rect.bType = 2;
  rect.AddPoint(2, 2, 0);
  rect.AddPoint(4, 2, 0);
  rect.AddPoint(4, 6, 0);
  rect.AddPoint(2, 6, 0);
  rect.ResetToCentroid();
  EXPECT_EQ(rect.PointCount(), 0);
  EXPECT_EQ(rect.x(0), 3);
  EXPECT_EQ(rect.Y(0), 4);
  EXPECT_EQ(rect.Z(0), 0);
  EXPECT_EQ(rect.bType, 0);

  tEntity zeros;
  for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {0, 0}, {0, 0}, {20, 30}}) zeros.AddPoint(x, y, 0);
  zeros.ResetToCentroid();
  EXPECT_EQ(zeros.x(0), 15);
  EXPECT_EQ(zeros.Y(0), 20);

  tEntity empty;
  empty.ResetToCentroid();
  EXPECT_EQ(empty.PointCount(), 0);
  EXPECT_EQ(empty.x(0), 0);
  EXPECT_EQ(empty.Y(0), 0);
}

TEST(Entity, ClearKeepsTextLayerAndJustification) {
  tEntity e;
  e.bType = 3;
  e.Text = "WELL 1";
  e.Layer = "RED";
  e.TextJust = 0x21;
  e.TextSize = 12;
  e.TextAng = 45;
  e.Rad = 3;
  e.RGB = 255;
  e.CDFCode = "0100000";
  e.Closed = 1;
  e.Colour = 7;
  e.AddPoint(1, 1, 0);
  e.Clear();
  EXPECT_EQ(e.Text, "WELL 1");
  EXPECT_EQ(e.Layer, "RED");
  EXPECT_EQ(e.TextJust, 0x21);
  EXPECT_EQ(e.Rad, 3);
  EXPECT_EQ(e.RGB, 255);
  EXPECT_EQ(e.CDFCode, "0100000");
  EXPECT_EQ(e.TextSize, 0);
  EXPECT_EQ(e.TextAng, 0);
  EXPECT_EQ(e.bType, 0);
  EXPECT_EQ(e.Closed, 0);
  EXPECT_EQ(e.Colour, 0);
}

TEST(Entity, RemoveLastVertexTreatsEachSequenceOnItsOwn) {
  tEntity e;
  e.set_x(0, 1);
  e.set_x(1, 2);
  e.set_x(2, 3);
  e.set_Y(0, 9);
  e.RemoveLastVertex();
  EXPECT_EQ(e.XCount(), 1);
  EXPECT_EQ(e.YCount(), 0);  // a single element stays
  EXPECT_EQ(e.ZCount(), -1);
  EXPECT_EQ(e.Y(0), 9);
}

TEST(Entity, ResetToCentroidBoxesZToo) {
  tEntity e;
  e.bType = 2;
  e.Closed = 1;
  e.Layer = "L";
  e.AddPoint(2, 2, 10);
  e.AddPoint(4, 6, 20);
  e.ResetToCentroid();
  EXPECT_EQ(e.PointCount(), 0);
  EXPECT_EQ(e.Z(0), 15);
  EXPECT_EQ(e.Closed, 0);
  EXPECT_EQ(e.Layer, "L");

  // Coordinates beyond the box's starting values never reach that side of it.
  tEntity far;
  far.AddPoint(2e8, 1, 0);
  far.ResetToCentroid();
  EXPECT_EQ(far.x(0), (99999999.0 + 2e8) / 2);
}

TEST(Entity, ClearResetsTheAnglesAndKeepsTheStyles) {
  tEntity e;
  e.AngStart = 10;
  e.AngEnd = 45;
  e.LineStyle = "DASHED";
  e.TextUnits = "M";
  e.Clear();
  EXPECT_EQ(e.AngStart, 0);
  EXPECT_EQ(e.AngEnd, 0);
  EXPECT_EQ(e.LineStyle, "DASHED");
  EXPECT_EQ(e.TextUnits, "M");
  EXPECT_EQ(e.Z(3), 0);
  EXPECT_EQ(e.x(-1), 0);
}
