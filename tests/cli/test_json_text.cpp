/*
 * Checks the text that the JSON writers give for numbers, for byte strings and for a whole entity.
 * Numbers are compared with fixed spellings and then parsed back, strings are compared byte by
 * byte, and one arc with its fields filled in pins the order and spelling of the entity's members.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "cli/JsonText.h"

namespace quillon::cli {
namespace {

TEST(JsonNumber, ShortestTextThatReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},         {-0.0, "-0"},       {1, "1"},
      {0.1, "0.1"},     {-2.5, "-2.5"},     {1234567.891234, "1234567.891234"},
      {1e21, "1e+21"},  {3e-7, "3e-07"},    {0.30000000000000004, "0.30000000000000004"},
      {500000, "500000"}, {6e6, "6000000"}, {1e15, "1000000000000000"}, {1e16, "1e+16"},
      {1e-5, "0.00001"}, {-2.5e-6, "-2.5e-06"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_number(c.value), c.text) << c.text;
  // 9.999999999999999e15 and 1.0000000000000001e-5 lie next to the switches between plain digits
  // and an exponent: 1e15 and 1e-5 are written out, 1e16 and 2.5e-6 are not.
  for (const double v : {M_PI, 1.0 / 3, 5542725.236, -214991.281, 1e-300, 1.7976931348623157e308, 9.999999999999999e15, 1.0000000000000001e-5}) {
    const std::string text = json_number(v);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, v) << text;
  }
  // This is -(2^53 + 1), which no double holds; passed through a double it would end in 992.
  EXPECT_EQ(json_number(std::int64_t{-9007199254740993}), "-9007199254740993");
}

// A byte becomes the code point of the same value, so 0xE9 comes out as C3 A9. No input is
// rejected as badly encoded.
TEST(JsonString, EveryByteIsKeptAsItsLatin1Character) {
  struct Case {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\r\n\t", "\"\\r\\n\\t\""},
      {std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"\x7f", "\"\x7f\""},
      {"caf\xe9", "\"caf\xc3\xa9\""},
      {"\x80\xff", "\"\xc2\x80\xc3\xbf\""},
      {"\xc3\xa9", "\"\xc3\x83\xc2\xa9\""},  // UTF-8 input stays two bytes, two characters
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.bytes), c.json);
}

TEST(EntityJson, FieldsInOrderWithSequencesOfTheirOwnLengths) {
  Entity e;
  e.kind = kind::Arc;
  e.layer = "Faults";
  e.code = "0100000";
  e.colour_index = 7;
  e.rgb = 65535;
  e.closed = 255;
  e.line_style = "DASHED";
  e.text = "t";
  e.text_size = 12;
  e.text_angle = 45.5;
  e.justification = 0x21;
  e.text_units = "FT";
  // A float is widened before it is printed, so 0.1f shows the digits 0.10000000149011612. The z
  // given below prints the same way.
  e.radius = 0.1f;
  e.start_angle = 90;
  e.end_angle = -1.5f;
  e.add_vertex(1.5, -2, 0.1);
  e.set_x(1, 3);  // x longer than y and z
  EXPECT_EQ(entity_json(e),
            "{\"kind\": 6, \"layer\": \"Faults\", \"code\": \"0100000\", \"colour\": 7, \"rgb\": 65535, \"closed\": 255, "
            "\"linestyle\": \"DASHED\", \"text\": \"t\", \"text_size\": 12, \"text_angle\": 45.5, \"text_just\": 33, "
            "\"text_units\": \"FT\", \"radius\": 0.10000000149011612, \"angle_start\": 90, \"angle_end\": -1.5, "
            "\"x\": [1.5,3], \"y\": [-2], \"z\": [0.10000000149011612]}");
}

}  // namespace
}  // namespace quillon::cli
