/*
 * Serves the records of the code table by number and searches them by exact description or by code
 * pattern. Both searches share one scheme: a one-entry shortcut for the last hit, a memo of
 * earlier answers including misses, then a scan from record 1. Numbers outside the table give
 * empty strings, so callers need no range check of their own.
 */
#include "tables/CodeTable.h"

#include <limits>

#include "util/Paths.h"
#include "util/Wildcard.h"

namespace quillon {

namespace {
// Record layout: the code is split into two pieces with uninterpreted bytes around them.
constexpr std::size_t kCodeHeadOffset = 2, kCodeHeadWidth = 3;
constexpr std::size_t kCodeTailOffset = 12, kCodeTailWidth = 4;
constexpr std::size_t kDescOffset = 24, kDescWidth = 43;
// This is 3 + 4 = 7, the length from which search_code takes a text as it stands.
constexpr std::size_t kCodeLength = kCodeHeadWidth + kCodeTailWidth;
}  // namespace

void CodeTable::create(const std::string& path) { m_file.open_once(path); }

std::int16_t CodeTable::count() const {
  return static_cast<std::int16_t>(m_file.rounded_record_count(std::numeric_limits<std::int16_t>::max()));
}

std::string CodeTable::code(int i) {
  if (!in_range(i)) return {};
  const std::string& record = m_file.read(i);
  const std::string code = record.substr(kCodeHeadOffset, kCodeHeadWidth) + record.substr(kCodeTailOffset, kCodeTailWidth);
  return std::string(cut_at_nul(code));
}

std::string CodeTable::description(int i) {
  if (!in_range(i)) return {};
  return std::string(cut_at_nul(std::string_view(m_file.read(i)).substr(kDescOffset, kDescWidth)));
}

int CodeTable::search_desc(const std::string& text) {
  if (text == m_last_desc) return m_last_desc_index;
  if (const auto known = is_open() ? m_desc_answers.find(text) : std::nullopt) {
    if (*known != 0) {
      m_last_desc = text;
      m_last_desc_index = *known;
    }
    return *known;
  }
  const int last = count();
  for (int i = 1; i <= last; ++i) {
    if (description(i) == text) {
      m_last_desc = text;
      m_last_desc_index = i;
      // Answers are remembered only with a file open, so a miss from before create() does not hide
      // records of the table opened later.
      if (is_open()) m_desc_answers.remember(text, i);
      return i;
    }
  }
  if (is_open()) m_desc_answers.remember(text, 0);
  return 0;
}

int CodeTable::search_code(std::string& text) {
  if (text == m_last_code) return m_last_code_index;
  const std::string_view trimmed = trim_spaces(text);
  // The right side is complete as a new string before text is replaced, so the view in trimmed is
  // still readable while it is copied.
  if (trimmed.size() < kCodeLength) text = std::string(trimmed) + "*";
  if (const auto known = is_open() ? m_code_answers.find(text) : std::nullopt) {
    if (*known != 0) {
      // What is kept is the pattern after any rewriting: a search for "ABC" is stored as "ABC*",
      // so a repeat with "ABC" is answered by the memo and one with "ABC*" by the shortcut above.
      m_last_code = text;
      m_last_code_index = *known;
    }
    return *known;
  }
  const int last = count();
  for (int i = 1; i <= last; ++i) {
    if (wildcard_match_or_equal(code(i), text)) {
      m_last_code = text;
      m_last_code_index = i;
      if (is_open()) m_code_answers.remember(text, i);
      return i;
    }
  }
  if (is_open()) m_code_answers.remember(text, 0);
  return 0;
}

}  // namespace quillon
