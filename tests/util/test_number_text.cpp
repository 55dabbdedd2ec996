/*
 * Tests turning numbers into text, text into numbers, and doubles into smaller integers.
 * Formatting gives up to 15 significant digits for a double and 7 for a float, with an exponent
 * outside a fixed range. Reading comes in two strengths: parse_lenient takes the leading number
 * and answers 0 where there is none, while parse_strict wants the whole text to be a number and
 * throws otherwise; try_parse_strict returns an empty optional in the same cases. Rounding sends
 * halves to the even neighbour and throws an overflow if the result does not fit.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <iomanip>
#include <ostream>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
  double value;
  const char* text;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text << " from " << std::setprecision(17) << c.value; }
};

class GeneralForm : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GeneralForm, FifteenDigitsNoTrailingZeros) { EXPECT_EQ(format_number(GetParam().value), GetParam().text); }

// 0.1 + 0.2 is 0.30000000000000004 as a double; at fifteen digits that is 0.300000000000000, and
// dropping the zeros leaves 0.3. The form is chosen after rounding: 999999999999999.9 rounds up to
// sixteen digits and so comes out as 1E+15. Minus zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralForm,
    ::testing::Values(FormatCase{0, "0"}, FormatCase{-0.0, "0"}, FormatCase{1, "1"}, FormatCase{100, "100"},
                      FormatCase{-2.5, "-2.5"}, FormatCase{0.1, "0.1"}, FormatCase{0.1 + 0.2, "0.3"},
                      FormatCase{1.0 / 3, "0.333333333333333"}, FormatCase{2.0 / 3, "0.666666666666667"},
                      FormatCase{1500.25, "1500.25"}, FormatCase{1234567.891234, "1234567.891234"},
                      FormatCase{123456789012345, "123456789012345"}, FormatCase{1e14, "100000000000000"},
                      // Exponent form from 1E+15 up and below 0.0001.
                      FormatCase{1e15, "1E+15"}, FormatCase{1234567890123456, "1.23456789012346E+15"},
                      FormatCase{999999999999999.9, "1E+15"}, FormatCase{-1.5e20, "-1.5E+20"},
                      FormatCase{1e100, "1E+100"}, FormatCase{0.0001, "0.0001"}, FormatCase{0.000123, "0.000123"},
                      FormatCase{0.00001, "1E-05"}, FormatCase{1.5e-7, "1.5E-07"}, FormatCase{-1e-100, "-1E-100"},
                      FormatCase{std::numeric_limits<double>::max(), "1.79769313486232E+308"},
                      FormatCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"}));

TEST(GeneralForm, SinglePrecisionHasSevenDigits) {
  EXPECT_EQ(format_number(0.1f), "0.1");
  EXPECT_EQ(format_number(3.14159274f), "3.141593");
  EXPECT_EQ(format_number(1234567.0f), "1234567");
  EXPECT_EQ(format_number(1e7f), "1E+07");
  EXPECT_EQ(format_integer(-42), "-42");
}

// A number text and the value it reads as.
struct TextCase {
  const char* text;
  double value;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class Lenient : public ::testing::TestWithParam<TextCase> {};

TEST_P(Lenient, LeadingNumberSpacesIgnored) {
  const double got = parse_lenient(GetParam().text);
  EXPECT_EQ(got, GetParam().value) << '"' << GetParam().text << '"';
}

// " 1 2.5abc" loses its spaces, becomes 12.5 and stops at the a. D works as an exponent letter
// like E, and an exponent without digits is ignored, so 2e+ is 2. Too small a number gives 0 and
// too large a one infinity, without an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lenient,
    ::testing::Values(TextCase{" 1 2.5abc", 12.5}, TextCase{"12abc", 12}, TextCase{"abc", 0},
                      TextCase{"", 0}, TextCase{"   ", 0}, TextCase{"-3.5", -3.5}, TextCase{"- 3.5", -3.5},
                      TextCase{"+4", 4}, TextCase{".5", 0.5}, TextCase{"1.2.3", 1.2}, TextCase{"1,5", 1},
                      TextCase{"\t7", 7}, TextCase{"1e3", 1000}, TextCase{"1E-2", 0.01},
                      TextCase{"1D2", 100}, TextCase{"1 e 3", 1000}, TextCase{"2e", 2}, TextCase{"2e+", 2},
                      TextCase{"2ex", 2}, TextCase{"--5", 0}, TextCase{".", 0}, TextCase{"-", 0},
                      TextCase{"inf", 0}, TextCase{"nan", 0}, TextCase{"0x10", 0},
                      TextCase{"1e-400", 0}, TextCase{"0.0001e-400", 0}, TextCase{"1e400", kInf},
                      TextCase{"-1e400", -kInf}, TextCase{"100000e-400", 0}));

class StrictNumbers : public ::testing::TestWithParam<TextCase> {};

TEST_P(StrictNumbers, parse) {
  EXPECT_EQ(parse_strict(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
  // Comparing the optional with a double is true only if it holds a value, so an empty result
  // fails too.
  EXPECT_EQ(try_parse_strict(GetParam().text), GetParam().value);
}

// Spaces and line ends around the number are allowed, and 1e-400, too small for a double, is read
// as 0 and not refused.
INSTANTIATE_TEST_SUITE_P(Cases, StrictNumbers,
                         ::testing::Values(TextCase{"12", 12}, TextCase{"  12  ", 12}, TextCase{"-0.5", -0.5},
                                           TextCase{"+3", 3}, TextCase{".5", 0.5}, TextCase{"-.5", -0.5},
                                           TextCase{"1e5", 1e5}, TextCase{"1D2", 100}, TextCase{"2.5E-3", 0.0025},
                                           TextCase{"12\r\n", 12}, TextCase{"1e-400", 0}));

class StrictNotNumbers : public ::testing::TestWithParam<const char*> {};

TEST_P(StrictNotNumbers, type_mismatch) {
  try {
    parse_strict(GetParam(), ErrorLocation{"map.dxf", 12});
    FAIL() << '"' << GetParam() << "\" was taken";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::TypeMismatch);
    EXPECT_EQ(e.where().file, "map.dxf");
    EXPECT_EQ(e.where().line, 12);
    EXPECT_NE(std::string(e.what()).find("map.dxf, line 12"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(try_parse_strict(GetParam()).has_value());
}

// Several of these are readable to parse_lenient: 1 2 gives 12 there and 1,5 gives 1. Here a
// leftover character or an inner space refuses the whole text.
INSTANTIATE_TEST_SUITE_P(Cases, StrictNotNumbers,
                         ::testing::Values("", "   ", "abc", "12abc", "1,5", "1 2", "inf", "-inf", "nan", "-", "+",
                                           ".", "0x10", "1e", "--1", "+-1", "1.2.3"));

// Digit runs of every length up to 20, before and after the point, each followed by the bytes
// next to the digits in ASCII, a byte above 0x7F or nothing: the reading agrees with from_chars.
TEST(NumberText, DigitRunsOfEveryLengthAndNeighbour) {
  // The slash is the character just below 0 in ASCII and the colon the one just above 9, where a
  // digit test off by one would fail. Bytes from 0x80 up are negative where char is signed.
  const std::string tails[] = {"", "/", ":", " ", "x", "\x80", "\xff", std::string(1, '\0')};
  for (int whole = 0; whole <= 20; ++whole) {
    for (int decimals = -1; decimals <= 20; ++decimals) {  // -1: no point at all
      if (whole == 0 && decimals <= 0) continue;
      std::string number;
      // The remainder lies in 0 to 8, so the digits run from 1 to 9 with no leading zero: 1, 8, 6
      // and so on.
      for (int i = 0; i < whole; ++i) number += static_cast<char>('1' + (i * 7) % 9);
      if (decimals >= 0) number += '.';
      for (int i = 0; i < decimals; ++i) number += static_cast<char>('0' + (i * 3 + 1) % 10);
      double expected = 0;
      // from_chars serves as the measure: it takes the nearest double and ignores the locale.
      ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), expected).ec, std::errc{}) << number;
      for (const std::string& tail : tails) {
        const std::string text = number + tail;
        ASSERT_EQ(parse_lenient(text), expected) << '"' << text << '"';
        ASSERT_EQ(parse_lenient("-" + text), -expected) << '"' << text << '"';
      }
      // Strict reading wants a digit after a point.
      if (decimals != 0) {
        ASSERT_EQ(try_parse_strict(number), expected) << number;
      }
      ASSERT_FALSE(try_parse_strict(number + "/").has_value()) << number;
      ASSERT_FALSE(try_parse_strict(number + ":").has_value()) << number;
    }
  }
}

// Too large is told apart from not a number by the error code, but try_parse_strict answers both
// with an empty optional.
TEST(StrictNumbers, TooLargeIsAnOverflow) {
  for (const char* text : {"1e400", "-1e400", "1D999"}) {
    try {
      parse_strict(text);
      FAIL() << text;
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::Overflow) << text;
    }
    EXPECT_FALSE(try_parse_strict(text).has_value());
  }
}

TEST(NumberText, TheDecimalPointIsAFullStopWhateverTheLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale (scripts/setup makes one)";
  // If this locale did not use a comma, the checks below would prove nothing.
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_EQ(format_number(1500.25), "1500.25");
  EXPECT_EQ(format_number(1.5e20), "1.5E+20");
  EXPECT_EQ(parse_lenient("2.25"), 2.25);
  EXPECT_EQ(parse_lenient("2,25"), 2);
  EXPECT_EQ(parse_strict("1.5"), 1.5);
  EXPECT_FALSE(try_parse_strict("1,5").has_value());
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

struct RoundCase {
  double value;
  std::int32_t rounded;
  friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.rounded << " from " << c.value; }
};

class HalvesToEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(HalvesToEven, Int32) {
  EXPECT_EQ(round_to_int32(GetParam().value), GetParam().rounded) << GetParam().value;
  EXPECT_EQ(round_half_even(GetParam().value), GetParam().rounded);
}

// 2147483647.4 lies above the int32 maximum yet rounds to it, and -2147483648.5 is a tie that goes
// to the even -2147483648. The limits therefore apply to the rounded value.
INSTANTIATE_TEST_SUITE_P(Cases, HalvesToEven,
                         ::testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2}, RoundCase{0.5, 0},
                                           RoundCase{1.5, 2}, RoundCase{-1.5, -2}, RoundCase{2.4, 2}, RoundCase{2.6, 3},
                                           RoundCase{-2.6, -3}, RoundCase{2147483647.4, 2147483647},
                                           RoundCase{-2147483648.5, -2147483647 - 1}));

TEST(HalvesToEven, SmallerIntegers) {
  EXPECT_EQ(round_to_int16(32767.4), 32767);
  EXPECT_EQ(round_to_int16(-32768.5), -32768);
  EXPECT_EQ(round_to_int16(4.5), 4);
  EXPECT_EQ(round_to_byte(254.5), 254);
  EXPECT_EQ(round_to_byte(-0.5), 0);
  EXPECT_EQ(round_to_byte(255.4), 255);
}

TEST(HalvesToEven, OutOfRangeIsAnOverflow) {
  auto expect_overflow = [](auto convert, double value) {
    try {
      convert(value);
      ADD_FAILURE() << value << " converted";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::Overflow) << value;
    }
  };
  const auto to32 = [](double v) { return round_to_int32(v); };
  const auto to16 = [](double v) { return round_to_int16(v); };
  const auto to8 = [](double v) { return round_to_byte(v); };
  for (double v : {2147483647.5, -2147483649.0, kInf, -kInf, std::nan("")}) expect_overflow(to32, v);
  for (double v : {32767.5, -32769.0, 1e10}) expect_overflow(to16, v);
  // 255.5 is a tie between 255 and 256 and goes to the even 256, which no byte holds; -0.6 rounds
  // to -1. In the same way 32767.5 becomes 32768 above.
  for (double v : {255.5, -0.6, 256.0}) expect_overflow(to8, v);
}

}  // namespace
}  // namespace quillon
