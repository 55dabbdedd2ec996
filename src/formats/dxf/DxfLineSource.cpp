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

bool DxfLineSource::Next(std::string& line) {
  std::string_view view;
  if (!m_reader.ReadLine(view)) {
    m_at_end = true;
    return false;
  }
  line.assign(view.data(), view.size());
  m_at_end = m_reader.AtEnd();
  return true;
}

void DxfLineSource::Require(std::string& line, const char* reading) {
  if (!Next(line)) RaiseError(err::InputPastEndOfFile, Here(), std::string("the file ends ") + reading);
}

}  // namespace quillon::detail
