#include "util/TextLineReader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}  // namespace

namespace detail {

std::uint64_t line_end_mask(const char* text, std::size_t valid) {
  std::uint64_t lfs = 0, crs = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (int part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * part));
    lfs |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)))) << (16 * part);
    crs |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)))) << (16 * part);
  }
#else
  for (std::size_t i = 0; i < 64; ++i) {
    lfs |= static_cast<std::uint64_t>(text[i] == '\n') << i;
    crs |= static_cast<std::uint64_t>(text[i] == '\r') << i;
  }
#endif
  const std::uint64_t ends = crs | (lfs & ~(crs << 1));
  return valid >= 64 ? ends : ends & ((std::uint64_t{1} << valid) - 1);
}

}  // namespace detail

namespace {

// The index of the first CR or LF in text[0, size), or size. May read up to 63 bytes past size.
std::size_t find_line_end(const char* text, std::size_t size) {
  for (std::size_t pos = 0; pos < size; pos += 64) {
    // The first bit of a mask is the first CR or LF: an LF loses its bit only after a CR.
    const std::uint64_t ends = detail::line_end_mask(text + pos, std::min<std::size_t>(64, size - pos));
    if (ends != 0) return pos + static_cast<std::size_t>(__builtin_ctzll(ends));
  }
  return size;
}

}  // namespace


TextLineReader::~TextLineReader() { close(); }

bool TextLineReader::open(const std::string& path) {
  close();
  m_path = path;
  m_file = File::open(path, "rb");
  if (!m_file) return false;
  // A pipe has no length to tell: its progress stays at the start.
  m_length = std::max<std::int64_t>(0, m_file.length());
  m_buffer.assign(kBlock + detail::kLineSearchPadding, 0);
  m_begin = m_end = 0;
  forget_line_ends();
  m_eof = false;
  m_consumed = 0;
  m_line_number = 0;
  return true;
}

void TextLineReader::close() {
  m_file.close_quietly();
  m_begin = m_end = 0;
  forget_line_ends();
  m_eof = true;
}

bool TextLineReader::fill() {
  if (m_eof || !m_file) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == kBlock) return false;
  const std::size_t got = std::fread(m_buffer.data() + m_end, 1, kBlock - m_end, m_file.get());
  if (got == 0) {
    m_eof = true;
    return false;
  }
  m_end += got;
  return true;
}

bool TextLineReader::at_end() {
  if (!m_file) return true;
  if (m_begin < m_end) return false;
  if (m_eof) return true;
  // Peek instead of filling: the buffer still holds the line handed out last.
  const int c = std::fgetc(m_file.get());
  if (c == EOF) {
    m_eof = true;
    return true;
  }
  std::ungetc(c, m_file.get());
  return false;
}

bool TextLineReader::read_line_at_block_end(std::string_view& line) {
  // What happens here moves or consumes bytes past the line ends found so far.
  const bool read = read_line_across_blocks(line);
  forget_line_ends();
  return read;
}

bool TextLineReader::read_line_across_blocks(std::string_view& line) {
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
