#pragma once
// Reads a text file line by line in large blocks, whatever its line ends (CR LF, LF or CR), and
// knows the line number and byte position of what it returns.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace detail {

// Bytes the line reader's buffer holds beyond its block, so the search may load 16 bytes at once.
inline constexpr std::size_t kLineSearchPadding = 16;

// The index of the first CR or LF in text[0, size), or size. May read up to 15 bytes past size,
// which the buffer's padding allows.
[[gnu::always_inline]] inline std::size_t FindLineEnd(const char* text, std::size_t size) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (std::size_t pos = 0; pos < size; pos += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
    if (hits != 0) {
      const std::size_t hit = pos + static_cast<std::size_t>(__builtin_ctz(hits));
      return hit < size ? hit : size;
    }
  }
  return size;
#else
  std::size_t pos = 0;
  while (pos < size && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
#endif
}

}  // namespace detail

class TextLineReader {
 public:
  TextLineReader() = default;
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Opens path for reading; false when it cannot be opened (errno says why).
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  // The next line without its line end, valid until the next ReadLine; false at the end of the file.
  // Inline for the common case, where the whole line and the byte after its line end are in the
  // buffer, as every line of a file passes here.
  bool ReadLine(std::string_view& line) {
    const char* start = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const std::size_t pos = detail::FindLineEnd(start, avail);
    if (pos + 1 >= avail) return read_line_at_block_end(line);
    const std::size_t ending = (start[pos] == '\r' && start[pos + 1] == '\n') ? 2 : 1;
    line = std::string_view(start, pos);
    m_begin += pos + ending;
    m_consumed += static_cast<std::int64_t>(pos + ending);
    ++m_line_number;
    return true;
  }
  // True when every byte has been consumed.
  bool AtEnd();
  // Bytes consumed so far (the end of the last line returned, line end included).
  std::int64_t Position() const { return m_consumed; }
  // The position in 128-byte units, as the progress figures count it.
  double Loc() const { return static_cast<double>(m_consumed / 128); }
  // The 1-based number of the last line returned.
  std::int64_t LineNumber() const { return m_line_number; }
  std::int64_t FileLength() const { return m_length; }
  const std::string& path() const { return m_path; }

 private:
  bool fill();
  // A line that reaches the end of the buffered bytes: read on, across blocks if need be.
  bool read_line_at_block_end(std::string_view& line);

  std::FILE* m_file = nullptr;
  std::string m_path;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // start of unread data in m_buffer
  std::size_t m_end = 0;    // end of valid data in m_buffer
  bool m_eof = false;       // the file has no more bytes to give
  std::int64_t m_consumed = 0;
  std::int64_t m_line_number = 0;
  std::int64_t m_length = 0;
  std::string m_long_line;  // a line that did not fit the buffer
};

}  // namespace quillon
