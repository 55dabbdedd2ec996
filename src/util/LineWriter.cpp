/*
 * Gathers lines in m_buffer and writes them out in blocks: begin_line calls make_room when a line
 * does not fit, and end_line moves m_used past it. A failed write is noted and later ones still
 * run, so close answers for the whole file.
 */
#include "util/LineWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillon {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

bool LineWriter::open(const std::string& path, const char* mode) {
  close_quietly();
  m_path = path;
  m_used = 0;
  m_flushed = 0;
  m_failed = false;
  m_error = 0;
  m_file = File::open(path, mode);
  if (!m_file) return false;
  // The blocks gathered here are large already: a second buffer in the stream would only copy them.
  std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
  if (m_buffer.size() < kBlock) m_buffer.resize(kBlock);
  return true;
}

void LineWriter::fail_with(int error) {
  if (m_failed) return;
  m_failed = true;
  m_error = error;
}

void LineWriter::flush() {
  if (m_used == 0) return;
  if (m_file) {
    // Cleared first, so that a short write that sets no errno is recorded as 0, not as an older
    // error.
    errno = 0;
    if (std::fwrite(m_buffer.data(), 1, m_used, m_file.get()) != m_used) fail_with(errno);
    m_flushed += static_cast<std::int64_t>(m_used);
  }
  m_used = 0;
}

void LineWriter::make_room(std::size_t size) {
  flush();
  // After the flush m_used is 0, so the whole buffer is free; resizing may move it, which ends
  // earlier begin_line pointers.
  if (m_buffer.size() < size) m_buffer.resize(size < kBlock ? kBlock : size);
}

void LineWriter::write_line(std::string_view line) {
  char* out = begin_line(line.size());
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  end_line(out + line.size());
}

bool LineWriter::close() {
  if (!m_file) {
    m_used = 0;
    return true;
  }
  flush();
  errno = 0;
  if (!m_file.close()) fail_with(errno);
  return !m_failed;
}

void LineWriter::close_quietly() noexcept {
  if (!m_file) {
    m_used = 0;
    return;
  }
  const int error = errno;
  flush();
  m_file.close_quietly();
  errno = error;
}

}  // namespace quillon
