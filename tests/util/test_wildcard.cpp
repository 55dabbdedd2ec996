/*
 * Checks matching of text against patterns with "*", "?", "#" and bracket lists. wildcard_match()
 * has three answers: match, no match, or no value for a pattern that is malformed.
 * wildcard_match_or_equal() folds these into a plain bool and also accepts text equal to the
 * pattern. The table runs valid patterns through both functions; the tests after it cover
 * malformed patterns and running time.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "util/Wildcard.h"

namespace quillon {
namespace {

struct MatchCase {
  const char* text;
  const char* pattern;
  bool matches;
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << '"' << c.text << "\" like \"" << c.pattern << '"'; }
};

class Wildcards : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcards, Match) {
  const MatchCase& c = GetParam();
  // Comparing with a filled optional keeps "no match" apart from "no valid pattern": an empty
  // result fails even where false is expected.
  EXPECT_EQ(wildcard_match(c.text, c.pattern), std::optional<bool>(c.matches)) << c.text << " like " << c.pattern;
  EXPECT_EQ(wildcard_match_or_equal(c.text, c.pattern), c.matches);
}

// A negated list still uses up one character, so "[!ABC]" does not match empty text. Inside a list
// "*", "?" and "#" stand for themselves, "-" does so at either end, and "!" negates only in first
// place. In "LAYER 1x FAULTS" the second "#" meets the "x", so the match fails there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcards,
    ::testing::Values(
        // Plain characters match themselves, case-sensitively.
        MatchCase{"WELLS", "WELLS", true}, MatchCase{"wells", "WELLS", false}, MatchCase{"WELL", "WELLS", false},
        MatchCase{"", "", true}, MatchCase{"A", "", false},
        // "*": any run, also none.
        MatchCase{"ABC1234", "ABC*", true}, MatchCase{"ABC", "ABC*", true}, MatchCase{"XABC", "ABC*", false},
        MatchCase{"", "*", true}, MatchCase{"FAULT LINE", "*LINE", true}, MatchCase{"A-B-C", "A*B*C", true},
        MatchCase{"A-B-", "A*B*C", false}, MatchCase{"AXXBXXC", "A**B***C", true},
        // "?": any one character.
        MatchCase{"AB", "A?", true}, MatchCase{"A", "A?", false}, MatchCase{"ABC", "A?", false},
        MatchCase{"A ", "A?", true},
        // "#": any one digit.
        MatchCase{"0900000", "09#####", true}, MatchCase{"09A0000", "09#####", false},
        MatchCase{"09", "09#", false},
        // Lists, negated lists and ranges.
        MatchCase{"B", "[ABC]", true}, MatchCase{"D", "[ABC]", false}, MatchCase{"D", "[!ABC]", true},
        MatchCase{"A", "[!ABC]", false}, MatchCase{"", "[!ABC]", false}, MatchCase{"m", "[a-z]", true},
        MatchCase{"M", "[a-z]", false}, MatchCase{"M", "[!a-z]", true}, MatchCase{"7", "[0-9A-F]", true},
        MatchCase{"G", "[0-9A-F]", false}, MatchCase{"-", "[a-]", true}, MatchCase{"-", "[-a]", true},
        MatchCase{"b", "[a-]", false}, MatchCase{"*", "[*]", true}, MatchCase{"X", "[*]", false},
        MatchCase{"?", "[?]", true}, MatchCase{"#", "[#]", true}, MatchCase{"1", "[#]", false},
        MatchCase{"!", "[A!]", true}, MatchCase{"]", "]", true},
        MatchCase{"LAYER 12 FAULTS", "LAYER ## [!a-z]*", true},
        MatchCase{"LAYER 1x FAULTS", "LAYER ## [!a-z]*", false},
        // Bytes above 127 are characters like any other.
        MatchCase{"\xE9T\xC9", "?T[\xC0-\xDF]", true}));

TEST(Wildcards, AnOpenListIsNoPattern) {
  EXPECT_EQ(wildcard_match("A[B", "A[B"), std::nullopt);
  EXPECT_EQ(wildcard_match("ABC", "*[!"), std::nullopt);
  // An invalid pattern still equals itself as text.
  EXPECT_TRUE(wildcard_match_or_equal("A[B", "A[B"));
  // Here the text differs from the malformed pattern, so the answer is false and not an error.
  EXPECT_FALSE(wildcard_match_or_equal("AB", "A[B"));
}

// There is no time limit in the test; a matcher that tries every split would simply not come back.
// One that goes back only to the latest star needs at most about 5000 x 402 steps.
TEST(Wildcards, ManyStarsAgainstALongTextFinish) {
  // Backtracking would try about C(5000, 200) splits here before failing.
  std::string pattern;
  for (int i = 0; i < 200; ++i) pattern += "*A";
  pattern += "*B";
  // The text has letters enough for all 200 "*A" parts but no "B", so failure shows only at the
  // very end. One added "B" makes the same pattern match.
  const std::string text(5000, 'A');
  EXPECT_EQ(wildcard_match(text, pattern), std::optional<bool>(false));
  EXPECT_EQ(wildcard_match(text + "B", pattern), std::optional<bool>(true));
}

}  // namespace
}  // namespace quillon
