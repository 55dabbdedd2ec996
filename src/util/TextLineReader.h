#pragma once
// Reads a text file line by line in large blocks, whatever its line ends (CR LF, LF or CR), and
// knows the line number and byte position of what it returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/File.h"

namespace quillon {

namespace detail {

// Bytes the line reader's buffer holds beyond its block, so the search may load 64 bytes at once
// from any offset inside the block.
inline constexpr std::size_t kLineSearchPadding = 64;

// One bit for each of the 64 bytes from text on that ends a line: every CR, and every LF that does
// not follow a CR inside these bytes. Bits from valid on are clear.
// Measured against a loop over each line's bytes, on one thread: ASCII -> CDF of the 100 MB input
// of `quillon-benchgen DIR 100` in 360 ms instead of 408 (median of 20), as timed by
// `hyperfine -N 'quillon-cli convert DIR/map.asc q.cdf --points ignore --cdf-map DIR/$CDF.MAP
// --lngsl DIR/$LNGSL.DAT --match none --no-progress -q --threads 1'`; 9 to 14% fewer instructions
// (callgrind) on every text input.
// Requires 64 readable bytes from text on, whatever valid is: all 64 are loaded. The line reader's
// buffer gives that with kLineSearchPadding bytes past its block; any other caller must pad too.
std::uint64_t line_end_mask(const char* text, std::size_t valid);

}  // namespace detail

class TextLineReader {
 public:
  TextLineReader() = default;
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Opens path for reading; false when it cannot be opened (errno says why).
  bool open(const std::string& path);
  void close();
  bool is_open() const { return m_file.is_open(); }

  // The next line without its line end, valid until the next read_line; false at the end of the file.
  // Inline for the common case, where the whole line and the byte after its line end are in the
  // buffer, as every line of a file passes here. The line ends come from a bit mask of the 64
  // bytes ahead, which costs less than a search per line when lines are short.
  bool read_line(std::string_view& line) {
    while (m_ends == 0)
      if (!mask_ahead()) return read_line_at_block_end(line);
    const std::size_t end = m_mask_base + static_cast<std::size_t>(__builtin_ctzll(m_ends));
    m_ends &= m_ends - 1;
    if (end + 1 >= m_end) return read_line_at_block_end(line);
    const char* buffer = m_buffer.data();
    // The LF of a CR LF has no bit of its own, or falls before m_begin in the next mask.
    const std::size_t next = (buffer[end] == '\r' && buffer[end + 1] == '\n') ? end + 2 : end + 1;
    line = std::string_view(buffer + m_begin, end - m_begin);
    m_consumed += static_cast<std::int64_t>(next - m_begin);
    m_begin = next;
    ++m_line_number;
    return true;
  }
  // True when every byte has been consumed.
  bool at_end();
  // Bytes consumed so far (the end of the last line returned, line end included).
  std::int64_t position() const { return m_consumed; }
  // The position in 128-byte units, as the progress figures count it.
  double block_position() const { return static_cast<double>(m_consumed / 128); }
  // The 1-based number of the last line returned.
  std::int64_t line_number() const { return m_line_number; }
  std::int64_t file_length() const { return m_length; }
  const std::string& path() const { return m_path; }

 private:
  bool fill();
  // The line-end mask of the next 64 buffered bytes not yet looked at (from m_begin at the
  // least); false when every buffered byte has been looked at.
  bool mask_ahead() {
    const std::size_t base = m_masked_to > m_begin ? m_masked_to : m_begin;
    if (base >= m_end) return false;
    const std::size_t valid = m_end - base < 64 ? m_end - base : 64;
    m_ends = detail::line_end_mask(m_buffer.data() + base, valid);
    m_mask_base = base;
    m_masked_to = base + valid;
    return true;
  }
  // Forgets the line ends found, as the bytes moved or were consumed past them.
  void forget_line_ends() {
    m_ends = 0;
    m_mask_base = 0;
    m_masked_to = 0;
  }
  // A line that reaches the end of the buffered bytes: read on, across blocks if need be.
  bool read_line_at_block_end(std::string_view& line);
  bool read_line_across_blocks(std::string_view& line);

  File m_file;
  std::string m_path;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // start of unread data in m_buffer
  std::size_t m_end = 0;    // end of valid data in m_buffer
  bool m_eof = false;       // the file has no more bytes to give
  std::int64_t m_consumed = 0;
  std::int64_t m_line_number = 0;
  std::int64_t m_length = 0;
  std::string m_long_line;  // a line that did not fit the buffer
  std::uint64_t m_ends = 0;     // line ends not yet used in the 64 bytes from m_mask_base, a bit each
  std::size_t m_mask_base = 0;  // the buffer offset of the mask's first byte
  std::size_t m_masked_to = 0;  // the buffer offset up to which line ends were looked for
};

}  // namespace quillon
