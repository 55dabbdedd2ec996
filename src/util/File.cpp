/*
 * Moves, closes and measures the stdio stream a File owns; a null m_file means no open file
 * throughout, so a second close does nothing.
 */
#include "util/File.h"

#include <sys/types.h>

#include <cerrno>

namespace quillon {

File File::open(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close_quietly();
    m_file = other.m_file;
    other.m_file = nullptr;
  }
  return *this;
}

bool File::close() {
  if (!m_file) return true;
  std::FILE* file = m_file;
  m_file = nullptr;
  // Read before fclose, after which the stream may not be touched; fclose stands first in the &&
  // so that it runs even when the flag is set.
  const bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed;
}

void File::close_quietly() noexcept {
  if (!m_file) return;
  // Quiet also for errno, which may still tell why an open just failed.
  const int error = errno;
  std::fclose(m_file);
  m_file = nullptr;
  errno = error;
}

std::int64_t File::length() {
  if (!m_file) return -1;
  const off_t here = ftello(m_file);
  if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(m_file);
  fseeko(m_file, here, SEEK_SET);
  return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

}  // namespace quillon
