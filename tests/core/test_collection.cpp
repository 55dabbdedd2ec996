#include <gtest/gtest.h>

#include <string>

#include "core/Collection.h"
#include "util/Error.h"

namespace quillon {
namespace {

TEST(Collection, CountsFromOne) {
  Collection c{"ROADS", "WELLS", "ROADS"};
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1), "ROADS");
  EXPECT_EQ(c.Item(3), "ROADS");
  EXPECT_EQ(c.IndexOf("ROADS"), 1);  // the first position
  EXPECT_EQ(c.IndexOf("roads"), 0);  // compared exactly
  c.Remove(1);
  EXPECT_EQ(c.Item(1), "WELLS");
  for (int bad : {0, 3, -1}) {
    try {
      (void)c.Item(bad);
      FAIL() << bad;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
    }
  }
  EXPECT_THROW(c.Remove(5), QuillonError);
}

TEST(CodeForLayer, ThePositionOfTheLayerOrTheDefault) {
  const Collection layers{"ROADS", "WELLS", "ROADS", "FAULTS"};
  const Collection codes{"0100000", "0200000", "0300000"};
  EXPECT_EQ(CodeForLayer(layers, codes, "WELLS"), "0200000");
  EXPECT_EQ(CodeForLayer(layers, codes, "ROADS"), "0100000");
  EXPECT_EQ(CodeForLayer(layers, codes, "FAULTS"), kDefaultCode);  // no code for that row
  EXPECT_EQ(CodeForLayer(layers, codes, "Wells"), "0900000");
  EXPECT_EQ(CodeForLayer(layers, Collection{}, "WELLS"), "0900000");
}

}  // namespace
}  // namespace quillon
