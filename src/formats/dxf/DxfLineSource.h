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
  bool Next(std::string_view& line);
  // The next line into line; at the end of the file raises error 62 naming the file, its last
  // line and what was being read.
  void Require(std::string_view& line, const char* reading);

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
  TextLineReader m_reader;
  std::string m_path;
  bool m_at_end = true;
};

}  // namespace quillon::detail
