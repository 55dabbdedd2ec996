#include "util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillon {

namespace {

// Builds the general form from the decimal digits and exponent of a rounded value.
std::string general_form(double value, int significant) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";

  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto epos = sci.find('e');
  std::string_view mantissa = sci.substr(0, epos);
  int exponent = 0;
  std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

  const bool negative = mantissa.front() == '-';
  if (negative) mantissa.remove_prefix(1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent >= significant || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int mag = exponent < 0 ? -exponent : exponent;
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const auto int_len = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= int_len) {
      out += digits;
      out.append(int_len - digits.size(), '0');
    } else {
      out.append(digits, 0, int_len);
      out += '.';
      out.append(digits, int_len);
    }
  }
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// For a number text that from_chars found out of range: whether it is too large (rather than too
// small) for a double, by the power of ten of its first significant digit.
bool beyond_largest(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  long long magnitude = 0;
  bool significant = false, fraction = false;
  for (; i < number.size() && (is_digit(number[i]) || number[i] == '.'); ++i) {
    if (number[i] == '.') {
      fraction = true;
    } else if (significant) {
      if (!fraction) ++magnitude;
    } else if (number[i] != '0') {
      significant = true;
    } else if (fraction) {
      --magnitude;
    }
  }
  long long exponent = 0;
  bool negative_exponent = false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) negative_exponent = number[i++] == '-';
    for (; i < number.size() && is_digit(number[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
  }
  return magnitude + (negative_exponent ? -exponent : exponent) > 0;
}

enum class StrictResult { Number, NotNumber, Overflow };

StrictResult parse_strict(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  if (text.empty()) return StrictResult::NotNumber;
  std::string number(text);
  for (char& c : number)
    if (c == 'd' || c == 'D') c = 'e';
  const char* first = number.data();
  const char* last = number.data() + number.size();
  if (*first == '+') {
    ++first;
    if (first != last && *first == '-') return StrictResult::NotNumber;  // one sign only
  }
  if (first == last) return StrictResult::NotNumber;
  // from_chars takes "inf" and "nan", which are not numbers in a file.
  if (!(is_digit(*first) || *first == '.' || (*first == '-' && first + 1 < last && (is_digit(first[1]) || first[1] == '.'))))
    return StrictResult::NotNumber;
  const auto res = std::from_chars(first, last, value);
  if (res.ec == std::errc::invalid_argument || res.ptr != last) return StrictResult::NotNumber;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small to hold is 0; too large is an overflow, not a text that is no number.
    if (beyond_largest(std::string_view(first, static_cast<std::size_t>(last - first)))) return StrictResult::Overflow;
    value = 0;
  }
  return StrictResult::Number;
}

}  // namespace

std::string FormatNumber(double value) { return general_form(value, 15); }
std::string FormatNumber(float value) { return general_form(static_cast<double>(value), 7); }
std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

double ParseLenient(std::string_view text) {
  // Gather the characters of the leading number, skipping spaces and tabs wherever they are.
  std::string number;
  number.reserve(32);
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool seen_digit = false, seen_point = false;
  for (;; ++i) {
    skip_blanks();
    if (i >= text.size()) break;
    const char c = text[i];
    if (is_digit(c)) {
      number += c;
      seen_digit = true;
    } else if (c == '.' && !seen_point) {
      number += c;
      seen_point = true;
    } else {
      break;
    }
  }
  if (!seen_digit) return 0;
  // An exponent only counts when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exp += text[j++];
    bool exp_digit = false;
    for (;; ++j) {
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
      if (j >= text.size() || !is_digit(text[j])) break;
      exp += text[j];
      exp_digit = true;
    }
    if (exp_digit) number += exp;
  }
  const char* first = number.data();
  if (*first == '+') ++first;
  double value = 0;
  const auto res = std::from_chars(first, number.data() + number.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large for a double: the sign decides the infinity; too small: 0.
    if (!beyond_largest(number)) return 0;
    return number.front() == '-' ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
  }
  return value;
}

std::optional<double> TryParseStrict(std::string_view text) {
  double value = 0;
  if (parse_strict(text, value) != StrictResult::Number) return std::nullopt;
  return value;
}

double ParseStrict(std::string_view text, const ErrorLocation& where) {
  double value = 0;
  switch (parse_strict(text, value)) {
    case StrictResult::Number: break;
    case StrictResult::NotNumber: RaiseError(err::TypeMismatch, where, "\"" + std::string(text) + "\" is not a number");
    case StrictResult::Overflow: RaiseError(err::Overflow, where, "\"" + std::string(text) + "\" is too large");
  }
  return value;
}

double RoundHalfEven(double value) { return std::nearbyint(value); }  // default rounding mode: to even

std::int32_t RoundToInt32(double value, const ErrorLocation& where) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) RaiseError(err::Overflow, where);
  return static_cast<std::int32_t>(r);
}

std::int16_t RoundToInt16(double value, const ErrorLocation& where) {
  const double r = RoundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) RaiseError(err::Overflow, where);
  return static_cast<std::int16_t>(r);
}

std::uint8_t RoundToByte(double value, const ErrorLocation& where) {
  const double r = RoundHalfEven(value);
  if (!(r >= 0.0 && r <= 255.0)) RaiseError(err::Overflow, where);
  return static_cast<std::uint8_t>(r);
}

}  // namespace quillon
