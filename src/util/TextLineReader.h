#pragma once
// Reads a text file line by line in large blocks, whatever its line ends (CR LF, LF or CR), and
// knows the line number and byte position of what it returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/File.h"

namespace quillon {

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
  // buffer, as every line of a file passes here.
  bool read_line(std::string_view& line) {
    const std::size_t end = next_line_end();
    if (end + 1 >= m_end) return read_line_at_block_end(line);
    const char* buffer = m_buffer.data();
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
  // The buffer offset of the first CR or LF from m_begin on, m_end when there is none.
  std::size_t next_line_end() const { return m_begin + find_line_end(m_buffer.data() + m_begin, m_end - m_begin); }
  // The index of the first CR or LF in text[0, size), or size. A plain loop: most lines are a few
  // bytes long, shorter than what pays for a call to memchr.
  static std::size_t find_line_end(const char* text, std::size_t size) {
    std::size_t at = 0;
    while (at < size && text[at] != '\r' && text[at] != '\n') ++at;
    return at;
  }
  // A line that reaches the end of the buffered bytes: read on, across blocks if need be.
  bool read_line_at_block_end(std::string_view& line);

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
};

}  // namespace quillon
