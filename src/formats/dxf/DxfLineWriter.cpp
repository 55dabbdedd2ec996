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
// A group code line with its padding and CR LF: room for any int.
constexpr std::size_t kLongestCodeLine = 16;
}

DxfLineWriter::~DxfLineWriter() {
  if (!m_file) return;
  flush();
  std::fclose(m_file);
}

void DxfLineWriter::open(const std::string& path, const char* mode) {
  if (m_file) {
    flush();
    std::fclose(m_file);
  }
  m_used = 0;
  m_path = path;
  errno = 0;
  m_file = std::fopen(path.c_str(), mode);
  if (!m_file) fail("Cannot open the file for writing");
  std::setvbuf(m_file, nullptr, _IOFBF, kBlock);
  if (m_pending.size() < kBlock + 4096) m_pending.resize(kBlock + 4096);
}

void DxfLineWriter::close() {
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
  throw QuillonError(err::FileAccess, "DxfLineWriter", text, ErrorLocation{m_path});
}

void DxfLineWriter::need_open() {
  if (m_file) return;
  throw QuillonError(err::FileNameNotEntered, "DxfLineWriter", "The file is not open", ErrorLocation{m_path});
}

bool DxfLineWriter::flush() {
  if (m_used == 0) return true;
  const bool written = std::fwrite(m_pending.data(), 1, m_used, m_file) == m_used;
  m_used = 0;
  return written;
}

void DxfLineWriter::number(int code, double value) {
  char text[kNumberTextCapacity];
  group(code, std::string_view(text, format_number_to(text, value)));
}

void DxfLineWriter::number(int code, float value) {
  char text[kNumberTextCapacity];
  group(code, std::string_view(text, format_number_to(text, value)));
}

void DxfLineWriter::group(int code, std::string_view value) {
  need_open();
  // Both lines are written straight into the gathered block; a value longer than a block makes
  // room for itself.
  const std::size_t needed = kLongestCodeLine + value.size() + 2;
  if (m_pending.size() - m_used < needed) {
    if (!flush()) fail("Cannot write the file");
    if (m_pending.size() < needed) m_pending.resize(needed);
  }
  char* const start = m_pending.data() + m_used;
  char* p = start;
  if (code < 100) *p++ = ' ';
  if (code < 10) *p++ = ' ';
  p = std::to_chars(p, start + kLongestCodeLine - 2, code).ptr;
  *p++ = '\r';
  *p++ = '\n';
  if (!value.empty()) std::memcpy(p, value.data(), value.size());
  p += value.size();
  *p++ = '\r';
  *p++ = '\n';
  m_used += static_cast<std::size_t>(p - start);
  if (m_used >= kBlock && !flush()) fail("Cannot write the file");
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
