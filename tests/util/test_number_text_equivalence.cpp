// The general number form, whatever shortcuts its writer takes, is printf's %.15G with the
// exponent as "E+15"/"E-05"; and strict reading gives the double from_chars gives. Checked over
// many values of the shapes map files hold: coordinates with few decimals, computed values with
// many, tiny and huge magnitudes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "util/NumberText.h"

namespace {

std::string reference_form(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::vector<double> sample_values() {
  std::mt19937_64 rng(20261218);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e15, 999999999999999.0, 1e-4, 1e-5,
                                123456789012345.6, 0.30000000000000004, 5e-324, 1.7976931348623157e308};
  std::uniform_int_distribution<int> decimals(0, 6);
  std::uniform_real_distribution<double> coordinate(-7e6, 7e6);
  std::uniform_real_distribution<double> exponent(-30, 30);
  for (int i = 0; i < 100000; ++i) {
    // A coordinate as a file writes it: a few decimals.
    const double scale = std::pow(10.0, decimals(rng));
    values.push_back(std::round(coordinate(rng) * scale) / scale);
    // A computed value: all the digits a double has.
    values.push_back(coordinate(rng));
    // Any magnitude.
    values.push_back(std::pow(10.0, exponent(rng)) * (i % 2 ? 1 : -1));
  }
  return values;
}

}  // namespace

TEST(NumberTextEquivalence, GeneralFormIsFifteenSignificantDigitsG) {
  for (double v : sample_values()) {
    const std::string expected = reference_form(v);
    ASSERT_EQ(quillon::format_number(v), v == 0 ? std::string("0") : expected) << "value " << expected;
  }
}

TEST(NumberTextEquivalence, StrictAndLenientReadingGiveTheNearestDouble) {
  for (double v : sample_values()) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    const std::string text(buf, res.ptr);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(quillon::parse_strict(text), expected) << text;
    ASSERT_EQ(quillon::parse_lenient(text), expected) << text;
    // Fifteen digits of the largest doubles round past the range: that is an overflow, tested apart.
    const std::string general = quillon::format_number(v);
    if (std::from_chars(general.data(), general.data() + general.size(), expected).ec == std::errc()) {
      ASSERT_EQ(quillon::parse_strict(general), expected) << general;
    }
  }
}

// Values of up to four decimals are written by their own path: every fraction from .0001 to .9999,
// of both signs, on integer parts from 0 to the largest that path takes, and just past it.
TEST(NumberTextEquivalence, EveryFourDecimalFractionIsTheGeneralForm) {
  for (const double whole : {0.0, 1.0, 9.0, 10.0, 477867.0, 5940009.0, 99999999.0, 999999999.0, 1e9, 123456789012.0}) {
    for (int fraction = 0; fraction < 10000; ++fraction) {
      for (const double sign : {1.0, -1.0}) {
        const double value = sign * (whole + fraction / 10000.0);
        ASSERT_EQ(quillon::format_number(value), value == 0 ? std::string("0") : reference_form(value))
            << "value " << reference_form(value);
      }
    }
  }
}

// Plain decimals of up to 15 digits are read by their own path, longer ones by from_chars: both
// sides of that line, with leading zeros, signs and the point anywhere, read as from_chars reads.
TEST(NumberTextEquivalence, PlainDecimalsOnBothSidesOfFifteenDigits) {
  std::mt19937_64 rng(15);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int length = 1; length <= 18; ++length) {
    for (int i = 0; i < 2000; ++i) {
      std::string digits;
      for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + (d == 0 && i % 3 ? 1 + digit(rng) % 9 : digit(rng)));
      for (int point = 0; point <= length; ++point) {
        const std::string text = (i % 2 ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
        if (text == "." || text == "-.") continue;
        double expected = 0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), expected).ec, std::errc{}) << text;
        ASSERT_EQ(quillon::parse_lenient(text), expected) << text;
        ASSERT_EQ(quillon::parse_strict(text), expected) << text;
        ASSERT_EQ(quillon::parse_strict("  " + text + " "), expected) << text;
        ASSERT_EQ(quillon::parse_lenient(" " + text + ",7"), expected) << text;
      }
    }
  }
}
