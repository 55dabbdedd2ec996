/*
 * Reads codes and descriptions by 1-based record number from a file of fixed-size records, and
 * finds the record number for a given text. A search tries the last hit first, then the remembered
 * answers, and only then scans the records in order, so the first match wins. The result 0 means
 * no record, which works because numbering starts at 1.
 */
#include "tables/CDFMap.h"

#include <limits>

#include "util/Paths.h"
#include "util/Wildcard.h"

namespace quillon {

namespace {
// Record layout: the code is split into two pieces with uninterpreted bytes around them.
constexpr std::size_t kCodeHeadOffset = 2, kCodeHeadWidth = 3;
constexpr std::size_t kCodeTailOffset = 12, kCodeTailWidth = 4;
constexpr std::size_t kDescOffset = 24, kDescWidth = 43;
constexpr std::size_t kCodeLength = kCodeHeadWidth + kCodeTailWidth;
}  // namespace

void CDFMap::Create(const std::string& path) { m_file.OpenOnce(path); }

std::int16_t CDFMap::Count() const {
  // The limit passed in is the largest value the return type holds, so the cast cannot wrap.
  return static_cast<std::int16_t>(m_file.RoundedRecordCount(std::numeric_limits<std::int16_t>::max()));
}

std::string CDFMap::Code(int i) {
  if (!in_range(i)) return {};
  const std::string& record = m_file.Read(i);
  std::string code = record.substr(kCodeHeadOffset, kCodeHeadWidth) + record.substr(kCodeTailOffset, kCodeTailWidth);
  // The cut comes after joining, so a NUL in the head piece drops the tail too: "AB", NUL and
  // "1234" give "AB".
  const auto nul = code.find('\0');
  if (nul != std::string::npos) code.resize(nul);
  return code;
}

std::string CDFMap::Description(int i) {
  if (!in_range(i)) return {};
  return CutAtNul(m_file.Read(i), kDescOffset, kDescWidth);
}

int CDFMap::SearchDesc(const std::string& text) {
  if (text == m_last_desc) return m_last_desc_index;
  if (const auto known = IsOpen() ? m_desc_answers.Find(text) : std::nullopt) {
    // A remembered 0 is a known miss: it is returned without a scan, but does not displace the
    // last hit.
    if (*known != 0) {
      m_last_desc = text;
      m_last_desc_index = *known;
    }
    return *known;
  }
  const int count = Count();
  for (int i = 1; i <= count; ++i) {
    if (Description(i) == text) {
      m_last_desc = text;
      m_last_desc_index = i;
      if (IsOpen()) m_desc_answers.Remember(text, i);
      return i;
    }
  }
  if (IsOpen()) m_desc_answers.Remember(text, 0);
  return 0;
}

int CDFMap::SearchCode(std::string& text) {
  if (text == m_last_code) return m_last_code_index;
  const std::string_view trimmed = TrimSpaces(text);
  // A short text becomes a prefix pattern in the caller's variable, whether or not a record is
  // found: " AB " turns into "AB*".
  if (trimmed.size() < kCodeLength) text = std::string(trimmed) + "*";
  if (const auto known = IsOpen() ? m_code_answers.Find(text) : std::nullopt) {
    if (*known != 0) {
      m_last_code = text;
      m_last_code_index = *known;
    }
    return *known;
  }
  const int count = Count();
  for (int i = 1; i <= count; ++i) {
    if (WildcardMatchOrEqual(Code(i), text)) {
      m_last_code = text;
      m_last_code_index = i;
      if (IsOpen()) m_code_answers.Remember(text, i);
      return i;
    }
  }
  if (IsOpen()) m_code_answers.Remember(text, 0);
  return 0;
}

}  // namespace quillon
