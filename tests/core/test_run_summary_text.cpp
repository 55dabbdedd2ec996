#include <gtest/gtest.h>

#include "core/RunSummaryText.h"

namespace quillon {
namespace {

TEST(RunSummaryText, OneLinePerReasonWithTheKindsInOrder) {
  RunSummary s;
  s.not_written[kind::Text] = {{"no points", 11}};
  s.not_written[kind::Points] = {{"no points", 1}, {"too far", 2}};
  s.not_written[kind::Arc] = {{"no points", 3}};
  s.not_written[7] = {{"unknown", 1}};
  EXPECT_EQ(not_written_total(s), 18);
  EXPECT_EQ(not_written_lines(s), (std::vector<std::string>{"1 point, 11 texts and 3 arcs not written: no points",
                                                            "2 points not written: too far",
                                                            "1 entity of another kind not written: unknown"}));
}

TEST(RunSummaryText, NothingLeftOutGivesNoLine) {
  const RunSummary s;
  EXPECT_EQ(not_written_total(s), 0);
  EXPECT_TRUE(not_written_lines(s).empty());
}

}  // namespace
}  // namespace quillon
