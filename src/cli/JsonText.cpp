/*
 * Builds JSON by appending to plain strings. json_string and json_number yield finished tokens,
 * and the array and entity builders only join such tokens with punctuation, so escaping and number
 * formatting are each decided in one place. Nothing keeps state between calls.
 */
#include "cli/JsonText.h"

#include <charconv>
#include <cmath>

namespace quillon::cli {

std::string json_string(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative, pass the b < 0x20 test and be
    // escaped as a control character.
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      switch (b) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out += kHex[b >> 4];
          out += kHex[b & 15];
      }
    } else if (b < 0x80) {
      out += c;
    } else {
      // U+0080..U+00FF in UTF-8.
      out += static_cast<char>(0xC0 | (b >> 6));
      // 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29), which a JSON reader decodes to
      // U+00E9.
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  out += '"';
  return out;
}

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[400];  // the longest fixed form of a double below 1e16 with all its digits
  const double magnitude = std::fabs(value);
  // Map coordinates read best in plain digits (500000, not 5e+05); only very large or small
  // magnitudes take the exponent form. Both forms are the shortest that read back exactly.
  const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
  // Without a format argument to_chars picks the shorter of plain and exponent form: 1e16 becomes
  // 1e+16.
  const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string json_number(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string json_string_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += json_string(items[i]);
  }
  return out + "]";
}

namespace {

// last is the highest index, not a count: 2 gives three numbers and -1 gives []. Floats are
// widened before formatting, so 0.1f comes out as 0.10000000149011612.
template <typename Get>
std::string number_array(std::int32_t last, Get get) {
  std::string out = "[";
  for (std::int32_t i = 0; i <= last; ++i) {
    if (i) out += ",";
    out += json_number(static_cast<double>(get(i)));
  }
  return out + "]";
}

}  // namespace

std::string entity_json(const Entity& e) {
  // The cast selects the overload; a plain int would be ambiguous between double and std::int64_t.
  auto integer = [](auto v) { return json_number(static_cast<std::int64_t>(v)); };
  auto real = [](auto v) { return json_number(static_cast<double>(v)); };
  std::string out;
  // An estimate that saves reallocations: 10 points reserve 256 + 24 * 10 * 3 = 976 bytes, and
  // longer text still grows.
  out.reserve(256 + 24 * static_cast<std::size_t>(e.last_x() + 1) * 3);
  out += "{\"kind\": " + integer(e.kind);
  out += ", \"layer\": " + json_string(e.layer);
  out += ", \"code\": " + json_string(e.code);
  out += ", \"colour\": " + integer(e.colour_index);
  out += ", \"rgb\": " + integer(e.rgb);
  out += ", \"closed\": " + integer(e.closed);
  out += ", \"linestyle\": " + json_string(e.line_style);
  out += ", \"text\": " + json_string(e.text);
  out += ", \"text_size\": " + integer(e.text_size);
  out += ", \"text_angle\": " + real(e.text_angle);
  out += ", \"text_just\": " + integer(e.justification);
  out += ", \"text_units\": " + json_string(e.text_units);
  out += ", \"radius\": " + real(e.radius);
  out += ", \"angle_start\": " + real(e.start_angle);
  out += ", \"angle_end\": " + real(e.end_angle);
  // Each sequence runs to its own last index, so x, y and z may differ in length.
  out += ", \"x\": " + number_array(e.last_x(), [&](std::int32_t i) { return e.x(i); });
  out += ", \"y\": " + number_array(e.last_y(), [&](std::int32_t i) { return e.y(i); });
  out += ", \"z\": " + number_array(e.last_z(), [&](std::int32_t i) { return e.z(i); });
  out += "}";
  return out;
}

}  // namespace quillon::cli
