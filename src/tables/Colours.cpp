#include "tables/Colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "util/Paths.h"

namespace quillon {

double colour_distance(std::int32_t a, std::int32_t b) {
  const double ra = a & 0xFF, ga = (a & 0xFF00) / 256, ba = (a & 0xFF0000) / 65536;
  const double rb = b & 0xFF, gb = (b & 0xFF00) / 256, bb = (b & 0xFF0000) / 65536;
  return std::sqrt((ba - bb) * (ba - bb) + (ra - rb) * (ra - rb) + (ga - gb) * (ga - gb));
}

std::string nearest_colour_name(std::int32_t rgb) {
  double best = 16581375;
  std::size_t best_index = 0;
  for (std::size_t i = 0; i < NamedColours.size(); ++i) {
    const double d = colour_distance(rgb, NamedColours[i].rgb());
    if (d <= best) {
      best = d;
      best_index = i;
    }
  }
  return NamedColours[best_index].name;
}

bool is_colour_name(std::string_view text) { return colour_name_rgb(text) >= 0; }

namespace {
// No recognised name is longer than this, so a longer word needs no comparing.
constexpr std::size_t kLongestName = [] {
  std::size_t longest = std::char_traits<char>::length("DARKGREEN");
  for (const auto& c : NamedColours) longest = std::max(longest, std::char_traits<char>::length(c.name));
  return longest;
}();
// The palette names with their lengths, so that a comparison does not measure them first.
constexpr auto kPaletteNames = [] {
  std::array<std::string_view, NamedColours.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = NamedColours[i].name;
  return names;
}();
}  // namespace

std::int32_t colour_name_rgb(std::string_view text) {
  // Called for every line of a layer scan: the upper-cased word is built on the stack.
  const std::string_view trimmed = trim_spaces(text);
  if (trimmed.size() > kLongestName) return -1;
  // Every name starts with a letter: a coordinate field is turned away at its first character.
  const char first = trimmed.empty() ? '\0' : trimmed.front();
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return -1;
  char letters[kLongestName];
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    letters[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view word(letters, trimmed.size());
  if (word == "DARKBLUE") return 139 * 65536;
  if (word == "DARKGREEN") return 100 * 256;
  for (std::size_t i = 0; i < kPaletteNames.size(); ++i)
    if (word == kPaletteNames[i]) return NamedColours[i].rgb();
  return -1;
}

std::string just_letters(std::uint8_t code) {
  std::string letters = "LB";
  switch (code & 0xF0) {
    case 0x30: letters[1] = 'T'; break;
    case 0x20: letters[1] = 'C'; break;
    default: break;
  }
  switch (code & 0x0F) {
    case 1: letters[0] = 'C'; break;
    case 2: letters[0] = 'R'; break;
    default: break;
  }
  return letters;
}

namespace {
// The halves of a justification code by their letters; -1 for a letter of the other half.
int vertical_half(char letter) {
  switch (letter) {
    case 'B': return 0x10;
    case 'C': return 0x20;
    case 'T': return 0x30;
    default: return -1;
  }
}
int horizontal_half(char letter) {
  switch (letter) {
    case 'L': return 0;
    case 'C': return 1;
    case 'R': return 2;
    default: return -1;
  }
}
}  // namespace

std::uint8_t parse_just(std::string_view text) {
  const std::string_view t = trim_spaces(text);
  if (t.empty()) return 0;
  // Vertical letter first ("BL") or horizontal first ("LB", as just_letters writes): the letters
  // tell which, as only C belongs to both halves.
  const int v_first = vertical_half(t.front()), h_last = horizontal_half(t.back());
  if (v_first >= 0 && h_last >= 0) return static_cast<std::uint8_t>(v_first | h_last);
  const int h_first = horizontal_half(t.front()), v_last = vertical_half(t.back());
  if (h_first >= 0 && v_last >= 0) return static_cast<std::uint8_t>(v_last | h_first);
  // Neither order reads whole: each letter counts for the half it belongs to, vertical first.
  return static_cast<std::uint8_t>((v_first > 0 ? v_first : 0) | (h_last > 0 ? h_last : 0));
}

}  // namespace quillon
