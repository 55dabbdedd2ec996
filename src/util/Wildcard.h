#pragma once
// The pattern language of code searches and remembered layer keys, case-sensitive:
// "*" any run of characters, "?" any one character, "#" any one digit, "[abc]" any one of the
// list, "[!abc]" any one not in it, "[a-z]" a range inside a list.
#include <optional>
#include <string_view>

namespace quillon {

// Whether text matches pattern; nullopt when the pattern is not valid (a "[" without its "]").
// Runs in time proportional to text length times pattern length: no backtracking blow-up.
std::optional<bool> wildcard_match(std::string_view text, std::string_view pattern);

// As wildcard_match; an invalid pattern is compared as plain text.
bool wildcard_match_or_equal(std::string_view text, std::string_view pattern);

}  // namespace quillon
