#pragma once
// JSON text for the summaries and the entity dump. Strings are byte strings: every byte is written
// as the character of the same number (Latin-1), so no byte is lost or replaced.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Entity.h"

namespace quillon::cli {

// A JSON string literal, quotes included.
std::string json_string(std::string_view bytes);
// The shortest text that reads back as the same double, in plain digits for magnitudes from 1e-5
// up to 1e16 and in exponent form beyond; null for infinities and NaN, which JSON cannot hold.
std::string json_number(double value);
std::string json_number(std::int64_t value);
// ["a", "b"]
std::string json_string_array(const std::vector<std::string>& items);

// One entity as a writer receives it, on one line: kind, layer, code, colour, rgb, closed,
// linestyle, text, text_size, text_angle, text_just, text_units, radius, angle_start, angle_end and
// the x, y and z sequences. Float values (radius, angles, z) are given as the double of the float.
std::string entity_json(const Entity& entity);

}  // namespace quillon::cli
