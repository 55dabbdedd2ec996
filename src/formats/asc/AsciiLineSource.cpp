/*
 * Serves the records of a file in order with one line of lookahead, keeping the line number
 * reported for errors in step with the line handed out.
 */
#include "formats/asc/AsciiLineSource.h"

#include "formats/asc/AsciiVocabulary.h"

namespace quillon {

bool AsciiLineSource::open(const std::string& path) {
  m_pending.clear();
  m_has_pending = false;
  m_current_line = 0;
  return m_lines.open(path);
}

void AsciiLineSource::close() {
  m_lines.close();
  m_pending.clear();
  m_has_pending = false;
}

bool AsciiLineSource::next_record(std::string_view& line) {
  // Put-back lines and failed reads count too, since AsciiReader compares this number to detect
  // outdated views.
  ++m_reads;
  if (m_has_pending) {
    m_handed.swap(m_pending);
    m_has_pending = false;
    m_current_line = m_pending_line;
    line = m_handed;
    return true;
  }
  while (m_lines.read_line(line)) {
    m_current_line = m_lines.line_number();
    if (!asc::is_blank_line(line)) return true;
  }
  return false;
}

void AsciiLineSource::put_back(std::string_view line) {
  m_pending.assign(line.data(), line.size());
  m_pending_line = m_current_line;
  m_has_pending = true;
}

}  // namespace quillon
