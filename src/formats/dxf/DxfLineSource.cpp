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

void DxfLineSource::raise_past_end(const char* reading) const {
  RaiseError(err::InputPastEndOfFile, Here(), std::string("the file ends ") + reading);
}

}  // namespace quillon::detail
