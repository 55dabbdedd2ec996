#include "formats/dxf/DxfLineSource.h"

namespace quillon::detail {

bool DxfLineSource::Open(const std::string& path) {
  m_path = path;
  if (!m_reader.Open(path)) {
    m_at_end = true;
    return false;
  }
  m_at_end = m_reader.AtEnd();
  return true;
}

void DxfLineSource::Close() {
  m_reader.Close();
  m_at_end = true;
}

bool DxfLineSource::Next(std::string_view& line) {
  // At the end the reader is not asked again, so its buffer and the last line handed out stay
  // untouched. m_at_end is what the reader said after the previous read.
  if (m_at_end || !m_reader.ReadLine(line)) {
    m_at_end = true;
    return false;
  }
  m_at_end = m_reader.AtEnd();
  return true;
}

void DxfLineSource::Require(std::string_view& line, const char* reading) {
  if (!Next(line)) RaiseError(err::InputPastEndOfFile, Here(), std::string("the file ends ") + reading);
}

}  // namespace quillon::detail
