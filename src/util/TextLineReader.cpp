#include "util/TextLineReader.h"

#include <bit>
#include <cstring>

namespace quillon {

namespace {
constexpr std::size_t kBlock = 1 << 16;

// The index of the first CR or LF in text[0, size), or size. Eight bytes are tested at a time: a
// byte equal to the one looked for leaves a zero byte in the XOR, and the lowest zero byte is the
// lowest high bit of (v - 0x01..) & ~v & 0x80.. (borrows only run upwards, so it is exact).
[[gnu::always_inline]] inline std::size_t find_line_end(const char* text, std::size_t size) {
  std::size_t pos = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    for (; pos + 8 <= size; pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + pos, 8);
      const std::uint64_t lf = word ^ (ones * '\n'), cr = word ^ (ones * '\r');
      const std::uint64_t hits = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
      if (hits) return pos + static_cast<std::size_t>(std::countr_zero(hits) / 8);
    }
  }
  while (pos < size && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
}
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

bool TextLineReader::ReadLine(std::string_view& line) {
  // The common case first: the whole line and the byte after its line end are in the buffer.
  if (m_begin < m_end) {
    const char* start = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const std::size_t pos = find_line_end(start, avail);
    if (pos + 1 < avail) {
      const std::size_t ending = (start[pos] == '\r' && start[pos + 1] == '\n') ? 2 : 1;
      line = std::string_view(start, pos);
      m_begin += pos + ending;
      m_consumed += static_cast<std::int64_t>(pos + ending);
      ++m_line_number;
      return true;
    }
  }
  if (!m_file) return false;
  m_long_line.clear();
  bool gathered = false;  // part of the line already sits in m_long_line
  for (;;) {
    if (m_begin == m_end && !fill()) {
      // End of file: what is gathered is the last line, if any.
      if (!gathered) return false;
      line = m_long_line;
      ++m_line_number;
      return true;
    }
    const char* start = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const std::size_t pos = find_line_end(start, avail);
    if (pos == avail) {
      // No line end in the buffer: keep the piece and read on, so a line may be longer than a block.
      m_long_line.append(start, avail);
      gathered = true;
      m_consumed += static_cast<std::int64_t>(avail);
      m_begin = m_end;
      continue;
    }
    if (start[pos] == '\r' && pos + 1 == avail) {
      // A CR as the last buffered byte: its LF, if any, comes with the next block. The line is
      // moved out first, as the buffer may be full and the refill reuses it.
      m_long_line.append(start, pos);
      m_consumed += static_cast<std::int64_t>(pos + 1);
      m_begin = m_end;
      if (fill() && m_buffer[m_begin] == '\n') {
        ++m_begin;
        ++m_consumed;
      }
      line = m_long_line;
      ++m_line_number;
      return true;
    }
    const std::size_t ending = (start[pos] == '\r' && start[pos + 1] == '\n') ? 2 : 1;
    if (gathered) {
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
