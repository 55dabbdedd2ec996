/*
 * Feeds a parser the non-blank lines of a file one by one and lets it return a single line, which
 * NextRecord then serves before reading further.
 */
#include "formats/asc/AscLineSource.h"

#include "formats/asc/AscFormat.h"

namespace quillon {

bool AscLineSource::Open(const std::string& path) {
  m_pending.clear();
  m_has_pending = false;
  m_current_line = 0;
  return m_lines.Open(path);
}

void AscLineSource::Close() {
  m_lines.Close();
  m_pending.clear();
  m_has_pending = false;
}

bool AscLineSource::NextRecord(std::string_view& line) {
  if (m_has_pending) {
    // The swap leaves m_pending free, so PutBack can refill it while line still views m_handed.
    m_handed.swap(m_pending);
    m_has_pending = false;
    m_current_line = m_pending_line;
    line = m_handed;
    return true;
  }
  while (m_lines.ReadLine(line)) {
    m_current_line = m_lines.LineNumber();
    if (!asc::IsBlankLine(line)) return true;
  }
  return false;
}

void AscLineSource::PutBack(std::string_view line) {
  m_pending.assign(line.data(), line.size());
  m_pending_line = m_current_line;
  m_has_pending = true;
}

}  // namespace quillon
