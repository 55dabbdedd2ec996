#include "util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillon {

namespace {

// Map coordinates mostly have a few decimals: a value below 1e9 that is the nearest double to
// m / 10^4 for an integer m is written as that decimal without its trailing zeros. Having 13
// digits at most, it is the value's general form too. Returns the length written to out, or 0
// when the value needs the general path.
std::size_t few_decimals(double value, char* out) {
  if (!(value > -1e9 && value < 1e9)) return 0;
  const bool negative = value < 0;
  const double size = negative ? -value : value;
  // The nearest integer m; when it is not, the test below fails and the general path writes the value.
  const auto magnitude = static_cast<std::int64_t>(size * 10000 + 0.5);
  if (static_cast<double>(magnitude) / 10000 != size) return 0;
  const auto units = static_cast<std::uint64_t>(magnitude);
  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, out + kNumberTextCapacity, units / 10000).ptr;
  const auto fraction = static_cast<unsigned>(units % 10000);
  if (fraction != 0) {
    // The four decimals, then their trailing zeros cut.
    const unsigned high = fraction / 100, low = fraction % 100;
    p[0] = '.';
    p[1] = static_cast<char>('0' + high / 10);
    p[2] = static_cast<char>('0' + high % 10);
    p[3] = static_cast<char>('0' + low / 10);
    p[4] = static_cast<char>('0' + low % 10);
    p += 5;
    while (p[-1] == '0') --p;
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t copy_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

// The general form: to_chars' general format at that precision is exactly the form wanted (15 or 7
// significant digits, no trailing zeros, an exponent below 1e-4 or from 1e<significant> on), with
// an upper-case E.
std::size_t general_form(double value, int significant, char* out) {
  // The common case first; it writes 0 (and -0) as "0" too, and leaves NaN and the infinities.
  if (significant == 15) {
    const std::size_t size = few_decimals(value, out);
    if (size != 0) return size;
  }
  if (value == 0) return copy_text(out, "0");
  if (std::isnan(value)) return copy_text(out, "NaN");
  if (std::isinf(value)) return copy_text(out, value < 0 ? "-Inf" : "Inf");
  const auto res = std::to_chars(out, out + kNumberTextCapacity, value, std::chars_format::general, significant);
  const auto size = static_cast<std::size_t>(res.ptr - out);
  if (char* e = static_cast<char*>(std::memchr(out, 'e', size))) *e = 'E';
  return size;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal of up to 15 digits ("-477867.72"), the form of nearly every number in a map
// file, read directly: its digits make an exact integer and the power of ten is exact, so the one
// division rounds correctly and gives what from_chars would. Returns the end of the number, or
// nullptr when the text at p is no such decimal.
inline const char* read_short_decimal(const char* p, const char* end, double& value) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;  // wraps past 19 digits, but is then not used
  const char* const whole = p;
  for (; p < end && is_digit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  std::ptrdiff_t count = p - whole, decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    for (; p < end && is_digit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    decimals = p - fraction;
    count += decimals;
  }
  if (count == 0 || count > 15) return nullptr;
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = static_cast<double>(digits) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  return p;
}

// The common case of lenient reading, a plain number with no blank inside and no exponent, read
// in place; false when the text needs the general path.
bool parse_plain(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == '+') {
    ++p;
    if (p < end && *p == '-') return false;  // one sign only
  }
  const char* next = read_short_decimal(p, end, value);
  if (!next) {
    // More digits go to from_chars, which also reads "inf" and "nan", no numbers in a file.
    const char* const digits = p < end && *p == '-' ? p + 1 : p;
    if (digits == end || !(is_digit(*digits) || *digits == '.')) return false;
    const auto res = std::from_chars(p, end, value, std::chars_format::fixed);
    if (res.ec != std::errc{}) return false;
    next = res.ptr;
  }
  return next == end || !(*next == ' ' || *next == '\t' || *next == 'e' || *next == 'E' || *next == 'd' || *next == 'D');
}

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
  const char* first = text.data();
  const char* const last = first + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return StrictResult::NotNumber;  // one sign only
  }
  if (first == last) return StrictResult::NotNumber;
  // from_chars takes "inf" and "nan", which are not numbers in a file.
  if (!(is_digit(*first) || *first == '.' || (*first == '-' && first + 1 < last && (is_digit(first[1]) || first[1] == '.'))))
    return StrictResult::NotNumber;
  if (read_short_decimal(first, last, value) == last) return StrictResult::Number;
  if (const auto res = std::from_chars(first, last, value); res.ec == std::errc{} && res.ptr == last)
    return StrictResult::Number;
  // A D exponent ("1.5D+03") reads as an E one; and a number out of range is told apart.
  std::string number(first, last);
  for (char& c : number)
    if (c == 'd' || c == 'D') c = 'e';
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc::invalid_argument || res.ptr != number.data() + number.size()) return StrictResult::NotNumber;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small to hold is 0; too large is an overflow, not a text that is no number.
    if (beyond_largest(number)) return StrictResult::Overflow;
    value = 0;
  }
  return StrictResult::Number;
}

}  // namespace

std::size_t format_number_to(char* out, double value) { return general_form(value, 15, out); }
std::size_t format_number_to(char* out, float value) { return general_form(static_cast<double>(value), 7, out); }

std::string format_number(double value) {
  char buf[kNumberTextCapacity];
  return std::string(buf, general_form(value, 15, buf));
}

std::string format_number(float value) {
  char buf[kNumberTextCapacity];
  return std::string(buf, general_form(static_cast<double>(value), 7, buf));
}
std::string format_integer(std::int64_t value) { return std::to_string(value); }

double parse_lenient(std::string_view text) {
  double plain = 0;
  if (parse_plain(text, plain)) return plain;
  // Gather the characters of the leading number, skipping spaces and tabs wherever they are.
  std::string number;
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

std::optional<double> try_parse_strict(std::string_view text) {
  double value = 0;
  if (parse_strict(text, value) != StrictResult::Number) return std::nullopt;
  return value;
}

double parse_strict(std::string_view text, const ErrorLocation& where) {
  double value = 0;
  switch (parse_strict(text, value)) {
    case StrictResult::Number: break;
    case StrictResult::NotNumber: raise_error(err::TypeMismatch, "NumberText", where, quoted_excerpt(text) + " is not a number");
    case StrictResult::Overflow: raise_error(err::Overflow, "NumberText", where, quoted_excerpt(text) + " is too large");
  }
  return value;
}

double round_half_even(double value) { return std::nearbyint(value); }  // default rounding mode: to even

std::int32_t round_to_int32(double value, const ErrorLocation& where) {
  const double r = round_half_even(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise_error(err::Overflow, "NumberText", where);
  return static_cast<std::int32_t>(r);
}

std::int16_t round_to_int16(double value, const ErrorLocation& where) {
  const double r = round_half_even(value);
  if (!(r >= -32768.0 && r <= 32767.0)) raise_error(err::Overflow, "NumberText", where);
  return static_cast<std::int16_t>(r);
}

std::uint8_t round_to_byte(double value, const ErrorLocation& where) {
  const double r = round_half_even(value);
  if (!(r >= 0.0 && r <= 255.0)) raise_error(err::Overflow, "NumberText", where);
  return static_cast<std::uint8_t>(r);
}

}  // namespace quillon
