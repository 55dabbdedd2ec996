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
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_reader.IsOpen(); }

  // The next line into line, a view into the reader's buffer that stays valid until the next
  // read; false at the end of the file, where line and the bytes it shows are left untouched.
  // Inline, as every line of the file passes here.
  bool Next(std::string_view& line) {
    // At the end the reader is not asked again, so its buffer and the last line handed out stay
    // untouched. m_at_end is what the reader said after the previous read.
    if (m_at_end || !m_reader.ReadLine(line)) {
      m_at_end = true;
      return false;
    }
    // Short of the length found at opening, bytes are left; only from there on is the reader
    // asked, as its question peeks at the file.
    m_at_end = m_reader.Position() < m_reader.FileLength() ? false : m_reader.AtEnd();
    return true;
  }
  // The next line into line; at the end of the file raises error 62 naming the file, its last
  // line and what was being read.
  void Require(std::string_view& line, const char* reading) {
    if (!Next(line)) raise_past_end(reading);
  }

  // Every byte consumed.
  bool AtEnd() const { return m_at_end; }
  std::int64_t LineNumber() const { return m_reader.LineNumber(); }
  // The position in 128-byte units.
  double Loc() const { return m_reader.Loc(); }
  std::int64_t Length() const { return m_reader.FileLength(); }
  const std::string& path() const { return m_path; }
  // The file and the last line read.
  ErrorLocation Here() const { return ErrorLocation{m_path, LineNumber()}; }

 private:
  [[noreturn]] void raise_past_end(const char* reading) const;

  TextLineReader m_reader;
  std::string m_path;
  bool m_at_end = true;
};

}  // namespace quillon::detail
