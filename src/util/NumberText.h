#pragma once
// Number text in files: always "." as decimal point, never through the C locale.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/Error.h"

namespace quillon {

// The general text form of a double: up to 15 significant digits, no trailing zeros, an exponent
// ("1.5E+15", "1E-05") only for magnitudes of 1e15 and above or below 1e-4 (0.0001 stays plain).
std::string format_number(double value);
// The same written to out, which has room for kNumberTextCapacity characters; returns the length.
// For writers that build their lines in place.
inline constexpr std::size_t kNumberTextCapacity = 32;
std::size_t format_number_to(char* out, double value);
std::size_t format_number_to(char* out, float value);
// The general form of a 32-bit float: up to 7 significant digits.
std::string format_number(float value);
std::string format_integer(std::int64_t value);

// Lenient reading: spaces anywhere are ignored, the leading number is taken ("12abc" -> 12),
// "." is the decimal point, an exponent (E or D) is accepted, 0 when there is no number.
double parse_lenient(std::string_view text);

// Strict reading: spaces around the number are allowed, anything else that is not part of one
// number raises error 13 (type mismatch) at where; a number too large for a double raises error 6
// (overflow), one too small to hold reads 0.
double parse_strict(std::string_view text, const ErrorLocation& where = {});
// The same without raising: nullopt when the text is not a number or too large.
std::optional<double> try_parse_strict(std::string_view text);

// Conversions to integers round to nearest, halves to even; out of range raises error 6.
std::int32_t round_to_int32(double value, const ErrorLocation& where = {});
std::int16_t round_to_int16(double value, const ErrorLocation& where = {});
std::uint8_t round_to_byte(double value, const ErrorLocation& where = {});
double round_half_even(double value);

}  // namespace quillon
