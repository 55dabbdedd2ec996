/*
 * Checks how a RunSummary becomes text for the user: one line for each reason that entities were
 * left out, and a closing sentence made from the totals in a RunOutcome. The summaries are filled
 * by hand, with counts indexed by entity kind and, for what was left out, by reason within the
 * kind.
 */
#include <gtest/gtest.h>

#include "core/RunSummaryText.h"

namespace quillon {
namespace {

TEST(RunSummaryText, OneLinePerReasonWithTheKindsInOrder) {
  RunSummary s;
  s.not_written[kind::Text] = {{"no points", 11}};
  s.not_written[kind::Points] = {{"no points", 1}, {"too far", 2}};
  s.not_written[kind::Arc] = {{"no points", 3}};
  // No name is expected for kind 7, so it must still be counted and reported as an entity of
  // another kind.
  s.not_written[7] = {{"unknown", 1}};
  // 11 + 1 + 2 + 3 + 1 = 18, over all kinds and reasons.
  EXPECT_EQ(not_written_total(s), 18);
  // Kinds that share a reason are joined in one line, with points before texts although the texts
  // were entered first. A count of 1 takes the singular.
  EXPECT_EQ(not_written_lines(s), (std::vector<std::string>{"1 point, 11 texts and 3 arcs not written: no points",
                                                            "2 points not written: too far",
                                                            "1 entity of another kind not written: unknown"}));
}

TEST(RunSummaryText, NothingLeftOutGivesNoLine) {
  const RunSummary s;
  EXPECT_EQ(not_written_total(s), 0);
  EXPECT_TRUE(not_written_lines(s).empty());
}

TEST(RunSummaryText, TheOutcomeCountsEveryKindWrittenAndLeftOut) {
  RunSummary s;
  s.written[kind::Points] = 3;
  s.written[kind::Polyline] = 10;
  s.written[7] = 1;
  s.not_written[kind::Text] = {{"no texts", 2}};
  s.not_written[kind::Arc] = {{"no arcs", 1}, {"too far", 4}};
  s.cancelled = true;
  const RunOutcome outcome = run_outcome(s);
  EXPECT_TRUE(outcome.cancelled);
  // 3 + 10 + 1 = 14, with the unnamed kind included.
  EXPECT_EQ(outcome.written, 14);
  // 2 + 1 + 4 = 7, so both reasons given for the arcs count.
  EXPECT_EQ(outcome.not_written, 7);
}

struct OutcomeCase {
  bool cancelled;
  std::int64_t written, not_written;
  const char* text;
};

class OutcomeText : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeText, SaysHowTheRunEndedAndHowMuchWasWritten) {
  const OutcomeCase& c = GetParam();
  EXPECT_EQ(outcome_text(RunOutcome{c.cancelled, c.written, c.not_written}), c.text);
}

// A finished run always gives both counts; a cancelled one what was written, and what was left out
// only when something was.
INSTANTIATE_TEST_SUITE_P(RunSummaryText, OutcomeText,
                         ::testing::Values(OutcomeCase{false, 14, 0, "Finished: 14 entities written, 0 not written"},
                                           OutcomeCase{false, 1, 2, "Finished: 1 entity written, 2 not written"},
                                           OutcomeCase{false, 0, 5, "Finished: 0 entities written, 5 not written"},
                                           OutcomeCase{true, 1, 0, "Cancelled: 1 entity written"},
                                           OutcomeCase{true, 0, 0, "Cancelled: 0 entities written"},
                                           OutcomeCase{true, 1234567, 3, "Cancelled: 1234567 entities written, 3 not written"}));

}  // namespace
}  // namespace quillon
