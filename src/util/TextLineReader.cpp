#include "util/TextLineReader.h"

#include <cstring>

namespace quillon {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

TextLineReader::~TextLineReader() { Close(); }

bool TextLineReader::Open(const std::string& path) {
  Close();
  m_path = path;
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) return false;
  if (std::fseek(m_file, 0, SEEK_END) == 0) {
    m_length = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
  }
  if (m_length < 0) m_length = 0;
  m_buffer.resize(kBlock);
  m_begin = m_end = 0;
  m_eof = false;
  m_consumed = 0;
  m_line_number = 0;
  return true;
}

void TextLineReader::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_begin = m_end = 0;
  m_eof = true;
}

bool TextLineReader::fill() {
  if (m_eof || !m_file) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_buffer.size()) return false;
  const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
  if (got == 0) {
    m_eof = true;
    return false;
  }
  m_end += got;
  return true;
}

bool TextLineReader::AtEnd() {
  if (!m_file) return true;
  if (m_begin < m_end) return false;
  return !fill();
}

bool TextLineReader::ReadLine(std::string_view& line) {
  if (!m_file) return false;
  m_long_line.clear();
  bool using_long = false;
  for (;;) {
    if (m_begin == m_end && !fill()) {
      // End of file: what is gathered is the last line, if any.
      if (using_long && !m_long_line.empty()) {
        line = m_long_line;
        ++m_line_number;
        return true;
      }
      return false;
    }
    const char* start = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const void* hit = nullptr;
    // The first CR or LF.
    std::size_t pos = 0;
    for (; pos < avail; ++pos) {
      const char c = start[pos];
      if (c == '\n' || c == '\r') {
        hit = start + pos;
        break;
      }
    }
    if (!hit) {
      if (avail == m_buffer.size() || m_eof || (m_begin == 0 && m_end == m_buffer.size())) {
        // A line longer than the buffer: gather it piecewise.
        m_long_line.append(start, avail);
        using_long = true;
        m_consumed += static_cast<std::int64_t>(avail);
        m_begin = m_end;
        continue;
      }
      if (!fill()) {
        // The file ended without a line end.
        if (avail == 0 && !using_long) return false;
        m_long_line.append(m_buffer.data() + m_begin, m_end - m_begin);
        m_consumed += static_cast<std::int64_t>(m_end - m_begin);
        m_begin = m_end;
        line = m_long_line;
        ++m_line_number;
        return true;
      }
      if (m_end == m_buffer.size() && m_begin == 0) {
        // Still no room: next round takes the long-line path.
        continue;
      }
      continue;
    }
    std::size_t ending = 1;
    if (start[pos] == '\r') {
      if (pos + 1 < avail) {
        if (start[pos + 1] == '\n') ending = 2;
      } else {
        // The CR is the last byte in the buffer: see whether an LF follows.
        const std::size_t offset = pos;
        const std::size_t old_begin = m_begin;
        if (fill()) {
          (void)old_begin;
          start = m_buffer.data() + m_begin;
          if (m_begin + offset + 1 < m_end && start[offset + 1] == '\n') ending = 2;
        }
      }
    }
    if (using_long) {
      m_long_line.append(start, pos);
      line = m_long_line;
    } else {
      line = std::string_view(start, pos);
    }
    m_begin += pos + ending;
    m_consumed += static_cast<std::int64_t>(pos + ending);
    ++m_line_number;
    return true;
  }
}

}  // namespace quillon
