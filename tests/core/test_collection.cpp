/*
 * Checks a string list whose positions start at 1, with 0 as the answer for a text it lacks, and
 * the lookup that takes a layer's position in one list to the code at that position in another, or
 * to a default.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Collection.h"
#include "util/Error.h"

namespace quillon {
namespace {

TEST(Collection, CountsFromOne) {
  Collection c{"ROADS", "WELLS", "ROADS"};
  EXPECT_EQ(c.count(), 3);
  EXPECT_EQ(c.item(1), "ROADS");
  EXPECT_EQ(c.item(3), "ROADS");
  EXPECT_EQ(c.index_of("ROADS"), 1);  // the first position
  EXPECT_EQ(c.index_of("roads"), 0);  // compared exactly
  c.remove(1);
  EXPECT_EQ(c.item(1), "WELLS");
  // Two items remain after the removal, so 3, valid a moment before, is now just past the end.
  for (int bad : {0, 3, -1}) {
    try {
      (void)c.item(bad);
      FAIL() << bad;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::SubscriptOutOfRange);
    }
  }
  EXPECT_THROW(c.remove(5), QuillonError);
}

TEST(CodeForLayer, ThePositionOfTheLayerOrTheDefault) {
  const Collection layers{"ROADS", "WELLS", "ROADS", "FAULTS"};
  const Collection codes{"0100000", "0200000", "0300000"};
  EXPECT_EQ(code_for_layer(layers, codes, "WELLS"), "0200000");
  EXPECT_EQ(code_for_layer(layers, codes, "ROADS"), "0100000");
  EXPECT_EQ(code_for_layer(layers, codes, "FAULTS"), kDefaultCode);  // no code for that row
  // Layer names are compared with their letter case, so this one counts as unknown.
  EXPECT_EQ(code_for_layer(layers, codes, "Wells"), "0900000");
  EXPECT_EQ(code_for_layer(layers, Collection{}, "WELLS"), "0900000");
}

}  // namespace
}  // namespace quillon
