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

namespace {
// The code line of a group, right-aligned in three characters, written from p on; returns its end.
char* put_code(char* p, int code) {
  if (code < 100) *p++ = ' ';
  if (code < 10) *p++ = ' ';
  p = std::to_chars(p, p + kLongestCodeLine - 4, code).ptr;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

char* put_text(char* p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* put_line_end(char* p) {
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// The three groups of a point (x_code, then the codes 10 and 20 above it), the last without its
// line end, written from p on; returns their end.
constexpr std::size_t kPointRoom = 3 * (kLongestCodeLine + kNumberTextCapacity);
char* put_point(char* p, int x_code, double x, double y, float z) {
  p = put_code(p, x_code);
  p = put_line_end(p + format_number_to(p, x));
  p = put_code(p, x_code + 10);
  p = put_line_end(p + format_number_to(p, y));
  p = put_code(p, x_code + 20);
  return p + format_number_to(p, z);
}
}  // namespace

char* DxfLineWriter::begin_groups(std::size_t room) {
  if (!m_out.is_open())
    throw QuillonError(err::FileNameNotEntered, "DxfLineWriter", "The file is not open", ErrorLocation{m_out.path()});
  return m_out.begin_line(room);
}

char* DxfLineWriter::begin_group(int code, std::size_t value_room) {
  // Both lines are built in place, the code line inside the room of the value line.
  return put_code(begin_groups(kLongestCodeLine + value_room), code);
}

void DxfLineWriter::point(int x_code, double x, double y, float z) {
  end_group(put_point(begin_groups(kPointRoom), x_code, x, y, z));
}

void DxfLineWriter::vertex(std::string_view layer, double x, double y, float z) {
  constexpr std::string_view kStart = "  0\r\nVERTEX\r\n  8\r\n";
  char* p = begin_groups(kStart.size() + layer.size() + 2 + kPointRoom);
  p = put_line_end(put_text(put_text(p, kStart), layer));
  end_group(put_point(p, 10, x, y, z));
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
  end_group(put_text(begin_group(code, value.size()), value));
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
