#include <gtest/gtest.h>

#include "cli/TerminalText.h"

namespace quillon::cli {
namespace {

TEST(TerminalText, KeepsUtf8AndShowsEveryOtherByteAsHex) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"plain text, 123", "plain text, 123"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA"},
      {"caf\xE9", "caf\\xe9"},                          // Latin-1
      {"\xC3", "\\xc3"},                                // cut short
      {"\xC0\xAF", "\\xc0\\xaf"},                       // overlong "/"
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},              // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},     // above U+10FFFF
      {"\x1B[31mred\x7F", "\\x1b[31mred\\x7f"},         // a terminal's escape sequence
      {"tab\there\n", "tab\\x09here\\x0a"},
      {"\xC2\x9B" "c1", "\\xc2\\x9bc1"},                // a C1 control in UTF-8
      {std::string("nul\0!", 5), "nul\\x00!"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminal_text(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace quillon::cli
