#include "formats/dxf/DxfLineWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon::detail {

namespace {
// A group code line with its padding and CR LF: room for any int.
constexpr std::size_t kLongestCodeLine = 16;
}

void DxfLineWriter::open(const std::string& path, const char* mode) {
  errno = 0;
  if (!m_out.open(path, mode)) fail("Cannot open the file for writing", errno);
}

void DxfLineWriter::close() {
  if (!m_out.is_open()) return;
  if (!m_out.close()) fail("Cannot write the file", m_out.error());
}

void DxfLineWriter::fail(const char* what, int error) const {
  std::string text = what;
  if (error) text += std::string(": ") + std::strerror(error);
  throw QuillonError(err::FileAccess, "DxfLineWriter", text, ErrorLocation{m_out.path()});
}

char* DxfLineWriter::begin_group(int code, std::size_t value_room) {
  if (!m_out.is_open())
    throw QuillonError(err::FileNameNotEntered, "DxfLineWriter", "The file is not open", ErrorLocation{m_out.path()});
  // Both lines are built in place, the code line inside the room of the value line.
  char* const start = m_out.begin_line(kLongestCodeLine + value_room);
  char* p = start;
  if (code < 100) *p++ = ' ';
  if (code < 10) *p++ = ' ';
  p = std::to_chars(p, start + kLongestCodeLine - 2, code).ptr;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

void DxfLineWriter::end_group(char* value_end) {
  m_out.end_line(value_end);
  if (m_out.failed()) fail("Cannot write the file", m_out.error());
}

void DxfLineWriter::number(int code, double value) {
  char* const p = begin_group(code, kNumberTextCapacity);
  end_group(p + format_number_to(p, value));
}

void DxfLineWriter::number(int code, float value) {
  char* const p = begin_group(code, kNumberTextCapacity);
  end_group(p + format_number_to(p, value));
}

void DxfLineWriter::group(int code, std::string_view value) {
  char* const p = begin_group(code, value.size());
  if (!value.empty()) std::memcpy(p, value.data(), value.size());
  end_group(p + value.size());
}

void DxfLineWriter::text(int code, std::string_view value) {
  // A plain loop: find_first_of searches the two-character set once per character of the value.
  const auto line_break = [](char c) { return c == '\r' || c == '\n'; };
  if (std::none_of(value.begin(), value.end(), line_break)) return group(code, value);
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  group(code, clean);
}

}  // namespace quillon::detail
