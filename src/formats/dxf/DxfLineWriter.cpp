#include "formats/dxf/DxfLineWriter.h"

#include <cerrno>
#include <cstring>

#include "util/Error.h"

namespace quillon::detail {

DxfLineWriter::~DxfLineWriter() {
  if (m_file) std::fclose(m_file);
}

void DxfLineWriter::Open(const std::string& path, const char* mode) {
  if (m_file) std::fclose(m_file);
  m_path = path;
  errno = 0;
  m_file = std::fopen(path.c_str(), mode);
  if (!m_file) fail("Cannot open the file for writing");
  std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
}

void DxfLineWriter::Close() {
  if (!m_file) return;
  errno = 0;
  const bool failed = std::ferror(m_file) != 0;
  const bool close_failed = std::fclose(m_file) != 0;
  m_file = nullptr;
  if (failed || close_failed) fail("Cannot write the file");
}

void DxfLineWriter::fail(const char* what) {
  std::string text = what;
  if (errno) text += std::string(": ") + std::strerror(errno);
  throw QuillonError(err::FileAccess, "DXFOutFilter", text, ErrorLocation{m_path});
}

void DxfLineWriter::put(std::string_view bytes) {
  if (!m_file) {
    errno = 0;
    fail("The file is not open");
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) fail("Cannot write the file");
}

void DxfLineWriter::Group(int code, std::string_view value) {
  char head[8];
  std::size_t n = 0;
  if (code < 100) head[n++] = ' ';
  if (code < 10) head[n++] = ' ';
  const std::string digits = std::to_string(code);
  m_scratch.assign(head, n);
  m_scratch += digits;
  m_scratch += "\r\n";
  m_scratch += value;
  m_scratch += "\r\n";
  put(m_scratch);
}

void DxfLineWriter::Text(int code, std::string_view value) {
  if (value.find_first_of("\r\n") == std::string_view::npos) return Group(code, value);
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  Group(code, clean);
}

}  // namespace quillon::detail
