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
  bool ReadLine(std::string_view& line);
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
