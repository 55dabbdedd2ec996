#include "formats/dxf/DxfLineWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon::detail {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

DxfLineWriter::~DxfLineWriter() {
  if (!m_file) return;
  flush();
  std::fclose(m_file);
}

void DxfLineWriter::Open(const std::string& path, const char* mode) {
  if (m_file) {
    flush();
    std::fclose(m_file);
  }
  m_pending.clear();
  m_path = path;
  errno = 0;
  m_file = std::fopen(path.c_str(), mode);
  if (!m_file) fail("Cannot open the file for writing");
  std::setvbuf(m_file, nullptr, _IOFBF, kBlock);
  m_pending.reserve(kBlock + 4096);
}

void DxfLineWriter::Close() {
  if (!m_file) return;
  errno = 0;
  const bool flushed = flush();
  const bool failed = !flushed || std::ferror(m_file) != 0;
  const bool close_failed = std::fclose(m_file) != 0;
  m_file = nullptr;
  if (failed || close_failed) fail("Cannot write the file");
}

void DxfLineWriter::fail(const char* what) {
  std::string text = what;
  if (errno) text += std::string(": ") + std::strerror(errno);
  throw QuillonError(err::FileAccess, "DXFOutFilter", text, ErrorLocation{m_path});
}

void DxfLineWriter::need_open() {
  if (m_file) return;
  errno = 0;
  fail("The file is not open");
}

bool DxfLineWriter::flush() {
  if (m_pending.empty()) return true;
  const bool written = std::fwrite(m_pending.data(), 1, m_pending.size(), m_file) == m_pending.size();
  m_pending.clear();
  return written;
}

void DxfLineWriter::Number(int code, double value) {
  char text[kNumberTextCapacity];
  Group(code, std::string_view(text, FormatNumberTo(text, value)));
}

void DxfLineWriter::Number(int code, float value) {
  char text[kNumberTextCapacity];
  Group(code, std::string_view(text, FormatNumberTo(text, value)));
}

void DxfLineWriter::Group(int code, std::string_view value) {
  need_open();
  // Both lines go out in one piece when the value is short, as nearly every value is.
  char lines[64];
  char* p = lines;
  if (code < 100) *p++ = ' ';
  if (code < 10) *p++ = ' ';
  p = std::to_chars(p, lines + 16, code).ptr;
  *p++ = '\r';
  *p++ = '\n';
  if (value.size() + 2 <= static_cast<std::size_t>(lines + sizeof lines - p)) {
    if (!value.empty()) std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\r';
    *p++ = '\n';
    m_pending.append(lines, static_cast<std::size_t>(p - lines));
  } else {
    m_pending.append(lines, static_cast<std::size_t>(p - lines));
    m_pending.append(value);
    m_pending.append("\r\n", 2);
  }
  if (m_pending.size() >= kBlock && !flush()) fail("Cannot write the file");
}

void DxfLineWriter::Text(int code, std::string_view value) {
  // A plain loop: find_first_of searches the two-character set once per character of the value.
  const auto line_break = [](char c) { return c == '\r' || c == '\n'; };
  if (std::none_of(value.begin(), value.end(), line_break)) return Group(code, value);
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  Group(code, clean);
}

}  // namespace quillon::detail
