/*
 * Opens and closes the line reader, keeping the end flag in step with it for the inline next().
 */
#include "formats/dxf/DxfLineSource.h"

namespace quillon::detail {

bool DxfLineSource::open(const std::string& path) {
  m_path = path;
  if (!m_reader.open(path)) {
    m_at_end = true;
    return false;
  }
  // An empty file starts at its end, so next() fails without reading.
  m_at_end = m_reader.at_end();
  return true;
}

void DxfLineSource::close() {
  m_reader.close();
  m_at_end = true;
}

void DxfLineSource::raise_past_end(const char* reading) const {
  raise_error(err::InputPastEndOfFile, "DxfLineSource", here(), std::string("the file ends ") + reading);
}

}  // namespace quillon::detail
