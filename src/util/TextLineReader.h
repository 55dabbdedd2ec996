#pragma once
// Reads a text file line by line in large blocks, whatever its line ends (CR LF, LF or CR), and
// knows the line number and byte position of what it returns.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

namespace detail {

// Bytes the line reader's buffer holds beyond its block, so the search may load 64 bytes at once.
inline constexpr std::size_t kLineSearchPadding = 64;
// Entries the line-end list holds beyond the most line ends a stretch can have: it writes eight
// at a time.
inline constexpr std::size_t kLineEndSlack = 8;

// Writes to ends the offset of every CR, and of every LF that does not follow a CR found here, in
// buffer[from, to); returns how many. ends has room for to - from + kLineEndSlack entries. May
// read up to 63 bytes past to, which the buffer's padding allows.
std::size_t IndexLineEnds(const char* buffer, std::size_t from, std::size_t to, std::uint32_t* ends);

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
  // buffer, as every line of a file passes here. The line ends ahead are found a stretch at a
  // time, which costs less than a search per line when lines are short.
  bool ReadLine(std::string_view& line) {
    if (m_next_end == m_end_count && !index_ahead()) return read_line_at_block_end(line);
    const std::size_t end = m_ends[m_next_end++];
    if (end + 1 >= m_end) return read_line_at_block_end(line);
    const char* buffer = m_buffer.data();
    std::size_t next = end + 1;
    if (buffer[end] == '\r' && buffer[next] == '\n') {
      // The LF of a CR LF ends no line of its own; it is listed when its CR was in the stretch before.
      if (m_next_end < m_end_count && m_ends[m_next_end] == next) ++m_next_end;
      ++next;
    }
    line = std::string_view(buffer + m_begin, end - m_begin);
    m_consumed += static_cast<std::int64_t>(next - m_begin);
    m_begin = next;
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
  // Finds the line ends in the next stretch of buffered bytes not yet looked at; false when no
  // line end is left in the buffer.
  bool index_ahead();
  // Forgets the line ends found, as the bytes moved or were consumed past them.
  void forget_line_ends() {
    m_end_count = 0;
    m_next_end = 0;
    m_indexed = 0;
  }
  // A line that reaches the end of the buffered bytes: read on, across blocks if need be.
  bool read_line_at_block_end(std::string_view& line);
  bool read_line_across_blocks(std::string_view& line);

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
  std::vector<std::uint32_t> m_ends;  // buffer offsets of the line ends found, from m_begin on
  std::size_t m_end_count = 0;        // entries of m_ends in use
  std::size_t m_next_end = 0;         // the first entry of m_ends not yet used
  std::size_t m_indexed = 0;          // the buffer offset up to which line ends were looked for
};

}  // namespace quillon
