#pragma once
// The colour vocabulary shared by readers and writers: the named palette, the recognised colour
// words and the justification letters.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

struct NamedColour {
  const char* name;
  std::uint8_t red, green, blue;
  constexpr std::int32_t rgb() const { return red + 256 * green + 65536 * blue; }
};

// The 18 named colours in their fixed order; the order decides ties in nearest_colour_name.
// Several differ from web colour tables on purpose (PINK, SALMON, VIOLET, LIGHTYELLOW, MAROON).
inline constexpr std::array<NamedColour, 18> NamedColours{{
    {"BLACK", 0, 0, 0},          {"BLUE", 0, 0, 255},          {"DARKGRAY", 60, 60, 60},
    {"GREEN", 60, 255, 0},       {"LIGHTGREEN", 50, 205, 50},  {"LIGHTBLUE", 173, 216, 230},
    {"MAROON", 178, 96, 48},     {"PURPLE", 160, 32, 240},     {"BROWN", 165, 42, 42},
    {"LIGHTGRAY", 211, 211, 211}, {"RED", 255, 0, 0},          {"PINK", 255, 12, 203},
    {"YELLOW", 255, 255, 0},     {"ORANGE", 255, 165, 0},      {"SALMON", 250, 128, 144},
    {"VIOLET", 238, 130, 232},   {"LIGHTYELLOW", 255, 255, 232}, {"WHITE", 255, 255, 255},
}};

// The 20 words a reader accepts as colour names; DARKBLUE and DARKGREEN have no palette entry.
inline constexpr std::array<const char*, 20> RecognisedColourNames{
    "BLACK", "DARKBLUE", "BLUE",   "DARKGRAY", "DARKGREEN", "GREEN",  "LIGHTGREEN",
    "LIGHTBLUE", "MAROON", "PURPLE", "BROWN",  "LIGHTGRAY", "RED",    "PINK",
    "YELLOW", "ORANGE",  "SALMON", "VIOLET",   "LIGHTYELLOW", "WHITE"};

double colour_distance(std::int32_t a, std::int32_t b);
// The palette name nearest to rgb; on equal distance the later entry wins.
std::string nearest_colour_name(std::int32_t rgb);
// True when the text, trimmed of spaces and upper-cased, is one of the 20 recognised names.
bool is_colour_name(std::string_view text);
// The RGB value a recognised colour name stands for: its palette entry, DARKBLUE 0,0,139 and
// DARKGREEN 0,100,0; -1 when the text is no colour name.
std::int32_t colour_name_rgb(std::string_view text);

// Two letters, horizontal first ("LB", "CC", "RT").
std::string just_letters(std::uint8_t code);
// Either letter order: "BL" and "LB" 0x10, "TR" and "RT" 0x32, "CC" 0x21.
std::uint8_t parse_just(std::string_view text);

}  // namespace quillon
