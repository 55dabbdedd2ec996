#pragma once
// The reader's tokenizer: the lines of a DXF file, with their numbers and byte positions.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/Error.h"
#include "util/TextLineReader.h"

namespace quillon::detail {

class DxfLineSource {
 public:
  // Opens the file; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return m_reader.is_open(); }

  // The next line into line, a view into the reader's buffer that stays valid until the next
  // read; false at the end of the file, where line and the bytes it shows are left untouched.
  // Inline, as every line of the file passes here.
  bool next(std::string_view& line) {
    // At the end the reader is not asked again, so its buffer and the last line handed out stay
    // untouched. m_at_end is what the reader said after the previous read.
    if (m_at_end || !m_reader.read_line(line)) {
      m_at_end = true;
      return false;
    }
    // Short of the length found at opening, bytes are left; only from there on is the reader
    // asked, as its question peeks at the file.
    m_at_end = m_reader.position() < m_reader.file_length() ? false : m_reader.at_end();
    return true;
  }
  // The next line into line; at the end of the file raises error 62 naming the file, its last
  // line and what was being read.
  void require(std::string_view& line, const char* reading) {
    if (!next(line)) raise_past_end(reading);
  }

  // Every byte consumed.
  bool at_end() const { return m_at_end; }
  std::int64_t line_number() const { return m_reader.line_number(); }
  // The position in 128-byte units.
  double block_position() const { return m_reader.block_position(); }
  std::int64_t file_length() const { return m_reader.file_length(); }
  const std::string& path() const { return m_path; }
  // The file and the last line read.
  ErrorLocation here() const { return ErrorLocation{m_path, line_number()}; }

 private:
  [[noreturn]] void raise_past_end(const char* reading) const;

  TextLineReader m_reader;
  std::string m_path;
  bool m_at_end = true;
};

}  // namespace quillon::detail
