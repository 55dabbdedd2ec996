#include "cli/TerminalText.h"

namespace quillon::cli {

namespace {

// The length of the well-formed UTF-8 sequence of two or more bytes at bytes[i], 0 when there is
// none (overlong forms, surrogates and values above U+10FFFF are not well formed).
std::size_t sequence_length(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string terminal_text(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += bytes[i++];
      continue;
    }
    if (const std::size_t length = b >= 0x80 ? sequence_length(bytes, i) : 0) {
      // C1 control characters (U+0080..U+009F) are controls too.
      if (!(b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0)) {
        out.append(bytes.substr(i, length));
        i += length;
        continue;
      }
    }
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
    ++i;
  }
  return out;
}

}  // namespace quillon::cli
