#include "util/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace quillon {

namespace {

// Map coordinates mostly have a few decimals: a value below 1e9 that is the nearest double to
// m / 10^d for the fewest decimals d (up to 4) is written as that decimal, which is then the value's
// shortest form and, having fewer than 15 digits, its general form too. One test at four decimals
// covers every d, as m / 10^d is the same number as m * 10^(4 - d) / 10^4. Returns the length
// written to out, or 0 when the value needs the general path.
std::size_t few_decimals(double value, char* out) {
  if (!(value > -1e9 && value < 1e9)) return 0;
  constexpr double kScale = 10000;
  const bool negative = value < 0;
  const double size = negative ? -value : value;
  // The product lies within a thousandth of m, so adding a half and truncating gives m: two
  // instructions, where rounding to nearest saves and restores the FPU state. The division is
  // correctly rounded: it gives what reading the decimal would.
  const auto magnitude = static_cast<std::int64_t>(size * kScale + 0.5);  // signed: one instruction back
  if (static_cast<double>(magnitude) / kScale != size) return 0;
  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, out + kNumberTextCapacity, static_cast<std::uint64_t>(magnitude) / 10000).ptr;
  // The four decimals as two pairs of digits, then their trailing zeros cut.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const auto fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction != 0) {
    p[0] = '.';
    std::memcpy(p + 1, kPairs + 2 * (fraction / 100), 2);
    std::memcpy(p + 3, kPairs + 2 * (fraction % 100), 2);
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
  if (value == 0) return copy_text(out, "0");
  if (std::isnan(value)) return copy_text(out, "NaN");
  if (std::isinf(value)) return copy_text(out, value < 0 ? "-Inf" : "Inf");

  if (significant == 15) {
    const std::size_t size = few_decimals(value, out);
    if (size != 0) return size;
  }
  const auto res = std::to_chars(out, out + kNumberTextCapacity, value, std::chars_format::general, significant);
  const auto size = static_cast<std::size_t>(res.ptr - out);
  if (char* e = static_cast<char*>(std::memchr(out, 'e', size))) *e = 'E';
  return size;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a plain decimal from p on (digits, then a point and digits), gathered into one
// integer; p is left after them.
struct PlainDigits {
  std::uint64_t mantissa = 0;  // wraps past 19 digits, but is then not used
  std::ptrdiff_t whole = 0;    // digits before the point
  std::ptrdiff_t decimals = 0; // digits after it
  bool point = false;
  std::ptrdiff_t digits() const { return whole + decimals; }
  // Up to 15 digits and the power of ten are exact doubles, so one division rounds correctly and
  // gives what from_chars would.
  bool exact() const { return digits() <= 15; }
  double value(bool negative) const {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
    return negative ? -magnitude : magnitude;
  }
};

// How many of the eight bytes of word (the first in its lowest byte) are digits before the first
// byte that is not. Each test works within its byte: (b | 0x80) - 0x30 never borrows and keeps its
// high bit when b & 0x7F is at least '0'; (b & 0x7F) + 0x46 never carries and sets it when b & 0x7F
// is above '9'; bytes from 0x80 on are no digits.
[[gnu::always_inline]] inline int leading_digits(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t below = ~((word | kHigh) - 0x3030303030303030ULL) & kHigh;
  const std::uint64_t above = ((word & ~kHigh) + 0x4646464646464646ULL) & kHigh;
  const std::uint64_t non_digits = below | above | (word & kHigh);
  return non_digits == 0 ? 8 : std::countr_zero(non_digits) / 8;
}

// The value of the first count (1 to 8) digits of word: they are moved to the top, so that the
// bytes below read as leading zeros, and the eight digits are combined in pairs, fours and the
// whole by three multiplications.
[[gnu::always_inline]] inline std::uint64_t digits_value(std::uint64_t word, int count) {
  const std::uint64_t kept = count == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
  std::uint64_t v = ((word & kept) - (0x3030303030303030ULL & kept)) << (8 * (8 - count));
  v = v * 10 + (v >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  v = (((v & kPairs) * (100 + (1000000ULL << 32))) + (((v >> 16) & kPairs) * (1 + (10000ULL << 32)))) >> 32;
  return v & 0xFFFFFFFFULL;
}

// Digits from p on, into mantissa (which wraps past 19 digits, as it then is not used): eight
// bytes at a time while eight are left in the text, then one at a time.
[[gnu::always_inline]] inline const char* read_digit_run(const char* p, const char* end, std::uint64_t& mantissa) {
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
    const int count = leading_digits(word);
    if (count == 0) return p;
    mantissa = mantissa * kScale[count] + digits_value(word, count);
    p += count;
    if (count < 8) return p;
  }
  while (p < end && is_digit(*p)) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  return p;
}

[[gnu::always_inline]] inline PlainDigits read_plain_digits(const char*& from, const char* end) {
  // Locals in the loops: through the reference, the position would be stored at every digit.
  const char* p = from;
  std::uint64_t mantissa = 0;
  const char* const whole = p;
  p = read_digit_run(p, end, mantissa);
  PlainDigits d;
  d.whole = p - whole;
  if (p < end && *p == '.') {
    d.point = true;
    const char* const fraction = ++p;
    p = read_digit_run(p, end, mantissa);
    d.decimals = p - fraction;
  }
  d.mantissa = mantissa;
  from = p;
  return d;
}

// The common case of lenient reading, a plain number with no blank inside and no exponent: the
// characters that the general path would gather are the text itself, so they are read in place.
// False when the text needs the general path.
bool parse_plain(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* const begin = p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  const PlainDigits d = read_plain_digits(p, end);
  if (d.digits() == 0) return false;
  if (p < end && (*p == ' ' || *p == '\t' || *p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) return false;
  if (d.exact()) {
    value = d.value(negative);
    return true;
  }
  const char* first = *begin == '+' ? begin + 1 : begin;
  return std::from_chars(first, p, value).ec == std::errc{};
}

// The common case of strict reading: the trimmed text is a sign, digits and perhaps a point with
// digits after it, and nothing else, which from_chars would read whole into the same value.
bool parse_strict_plain(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  const PlainDigits d = read_plain_digits(p, end);
  if (p != end || d.whole == 0 || (d.point && d.decimals == 0) || !d.exact()) return false;
  value = d.value(negative);
  return true;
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
  if (text.empty()) return StrictResult::NotNumber;
  if (parse_strict_plain(text, value)) return StrictResult::Number;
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
