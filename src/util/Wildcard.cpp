/*
 * Matches text against a wildcard pattern by compiling the pattern to tokens, then stepping a set
 * of live token positions through the text one character at a time. Only compile can reject a
 * pattern; its nullopt passes out through wildcard_match, and wildcard_match_or_equal turns it
 * into a plain comparison. Nothing is kept between calls.
 */
#include "util/Wildcard.h"

#include <string>
#include <vector>

namespace quillon {

namespace {

struct Token {
  enum Kind { Literal, AnyOne, Digit, Star, Set };
  explicit Token(Kind k, char c = 0) : kind(k), literal(c) {}
  Kind kind;
  char literal;
  bool negated = false;
  std::string set;  // pairs of (low, high) characters
};

std::optional<std::vector<Token>> compile(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*') {
      // A run of stars becomes one token, so "a**b" gives three tokens, not four.
      if (tokens.empty() || tokens.back().kind != Token::Star) tokens.emplace_back(Token::Star);
    } else if (c == '?') {
      tokens.emplace_back(Token::AnyOne);
    } else if (c == '#') {
      tokens.emplace_back(Token::Digit);
    } else if (c == '[') {
      // The search starts right after the "[", so "[]" is an empty set that matches no character,
      // and "[!]" matches any one.
      const auto close = pattern.find(']', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      Token t(Token::Set);
      std::size_t j = i + 1;
      if (j < close && pattern[j] == '!') {
        t.negated = true;
        ++j;
      }
      for (; j < close; ++j) {
        // A range needs a character on both sides of the dash before the "]"; in "[a-]" the dash
        // is a plain member.
        if (j + 2 < close && pattern[j + 1] == '-') {
          t.set += pattern[j];
          t.set += pattern[j + 2];
          j += 2;
        } else {
          t.set += pattern[j];
          t.set += pattern[j];
        }
      }
      tokens.push_back(std::move(t));
      i = close;
    } else {
      tokens.emplace_back(Token::Literal, c);
    }
  }
  return tokens;
}

bool single_matches(const Token& t, char c) {
  switch (t.kind) {
    case Token::Literal: return c == t.literal;
    case Token::AnyOne: return true;
    case Token::Digit: return c >= '0' && c <= '9';
    case Token::Set: {
      bool in = false;
      // Compared unsigned, so that bytes from 0x80 up sort after ASCII in a range.
      const auto uc = static_cast<unsigned char>(c);
      for (std::size_t k = 0; k + 1 < t.set.size(); k += 2)
        if (uc >= static_cast<unsigned char>(t.set[k]) && uc <= static_cast<unsigned char>(t.set[k + 1])) in = true;
      return in != t.negated;
    }
    case Token::Star: return true;
  }
  return false;
}

}  // namespace

std::optional<bool> wildcard_match(std::string_view text, std::string_view pattern) {
  const auto compiled = compile(pattern);
  if (!compiled) return std::nullopt;
  const auto& tokens = *compiled;
  // Set of pattern positions reachable after each text character (an NFA walked breadth-first).
  const std::size_t n = tokens.size();
  std::vector<char> current(n + 1, 0), next(n + 1, 0);
  auto close_over_stars = [&](std::vector<char>& states) {
    // Ascending order matters: a position switched on at p + 1 is itself looked at next.
    for (std::size_t p = 0; p < n; ++p)
      if (states[p] && tokens[p].kind == Token::Star) states[p + 1] = 1;
  };
  current[0] = 1;
  close_over_stars(current);
  for (char c : text) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (std::size_t p = 0; p < n; ++p) {
      if (!current[p]) continue;
      if (tokens[p].kind == Token::Star) {
        // A star takes the character and stays live; moving past it is left to close_over_stars.
        next[p] = 1;
        any = true;
      } else if (single_matches(tokens[p], c)) {
        next[p + 1] = 1;
        any = true;
      }
    }
    if (!any) return false;
    close_over_stars(next);
    current.swap(next);
  }
  // Position n means every token is used up; ending at any earlier one is no match.
  return current[n] != 0;
}

bool wildcard_match_or_equal(std::string_view text, std::string_view pattern) {
  const auto result = wildcard_match(text, pattern);
  return result ? *result : text == pattern;
}

}  // namespace quillon
