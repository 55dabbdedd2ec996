#include "cli/JsonText.h"

#include <charconv>
#include <cmath>

namespace quillon::cli {

std::string JsonString(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (const char c : bytes) {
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
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  out += '"';
  return out;
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[400];  // the longest fixed form of a double below 1e16 with all its digits
  const double magnitude = std::fabs(value);
  // Map coordinates read best in plain digits (500000, not 5e+05); only very large or small
  // magnitudes take the exponent form. Both forms are the shortest that read back exactly.
  const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
  const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonNumber(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string JsonStringArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += JsonString(items[i]);
  }
  return out + "]";
}

namespace {

template <typename Get>
std::string number_array(std::int32_t last, Get get) {
  std::string out = "[";
  for (std::int32_t i = 0; i <= last; ++i) {
    if (i) out += ",";
    out += JsonNumber(static_cast<double>(get(i)));
  }
  return out + "]";
}

}  // namespace

std::string EntityJson(const tEntity& e) {
  auto integer = [](auto v) { return JsonNumber(static_cast<std::int64_t>(v)); };
  auto real = [](auto v) { return JsonNumber(static_cast<double>(v)); };
  std::string out;
  out.reserve(256 + 24 * static_cast<std::size_t>(e.XCount() + 1) * 3);
  out += "{\"kind\": " + integer(e.bType);
  out += ", \"layer\": " + JsonString(e.Layer);
  out += ", \"code\": " + JsonString(e.CDFCode);
  out += ", \"colour\": " + integer(e.Colour);
  out += ", \"rgb\": " + integer(e.RGB);
  out += ", \"closed\": " + integer(e.Closed);
  out += ", \"linestyle\": " + JsonString(e.LineStyle);
  out += ", \"text\": " + JsonString(e.Text);
  out += ", \"text_size\": " + integer(e.TextSize);
  out += ", \"text_angle\": " + real(e.TextAng);
  out += ", \"text_just\": " + integer(e.TextJust);
  out += ", \"text_units\": " + JsonString(e.TextUnits);
  out += ", \"radius\": " + real(e.Rad);
  out += ", \"angle_start\": " + real(e.AngStart);
  out += ", \"angle_end\": " + real(e.AngEnd);
  out += ", \"x\": " + number_array(e.XCount(), [&](std::int32_t i) { return e.x(i); });
  out += ", \"y\": " + number_array(e.YCount(), [&](std::int32_t i) { return e.Y(i); });
  out += ", \"z\": " + number_array(e.ZCount(), [&](std::int32_t i) { return e.Z(i); });
  out += "}";
  return out;
}

}  // namespace quillon::cli
