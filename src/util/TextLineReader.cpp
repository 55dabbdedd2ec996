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
  m_length = 0;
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
  m_long_line.clear();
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
  if (m_eof) return true;
  // Peek instead of filling: the buffer still holds the line handed out last.
  const int c = std::fgetc(m_file);
  if (c == EOF) {
    m_eof = true;
    return true;
  }
  std::ungetc(c, m_file);
  return false;
}

void TextLineReader::consume(std::size_t bytes) {
  m_begin += bytes;
  m_consumed += static_cast<std::int64_t>(bytes);
}

bool TextLineReader::ReadLine(std::string_view& line) {
  if (!m_file) return false;
  m_long_line.clear();
  bool using_long = false;
  std::size_t scanned = 0;  // bytes after m_begin already known to hold no line end
  for (;;) {
    const char* start = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    std::size_t pos = scanned;
    while (pos < avail && start[pos] != '\n' && start[pos] != '\r') ++pos;

    if (pos < avail) {
      const bool cr = start[pos] == '\r';
      if (cr && pos + 1 == avail && !m_eof) {
        // The CR ends the buffered bytes: set the line aside, then see whether an LF follows it.
        m_long_line.append(start, pos);
        consume(pos + 1);
        if (fill() && m_buffer[m_begin] == '\n') consume(1);
        line = m_long_line;
        ++m_line_number;
        return true;
      }
      const std::size_t ending = (cr && pos + 1 < avail && start[pos + 1] == '\n') ? 2 : 1;
      if (using_long) {
        m_long_line.append(start, pos);
        line = m_long_line;
      } else {
        line = std::string_view(start, pos);
      }
      consume(pos + ending);
      ++m_line_number;
      return true;
    }

    scanned = avail;
    if (avail == m_buffer.size()) {
      // A line longer than the buffer: gather it piecewise.
      m_long_line.append(start, avail);
      using_long = true;
      consume(avail);
      scanned = 0;
    }
    if (!fill()) {
      // The file ended without a line end: what is left is the last line.
      if (m_begin < m_end) {
        m_long_line.append(m_buffer.data() + m_begin, m_end - m_begin);
        using_long = true;
        consume(m_end - m_begin);
      }
      if (!using_long) return false;
      line = m_long_line;
      ++m_line_number;
      return true;
    }
  }
}

}  // namespace quillon
