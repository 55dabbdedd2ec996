/*
 * Gathers CR LF lines in one block buffer and hands it to an unbuffered stream when the next line
 * does not fit. create() must come before the first line and close() after the last, because
 * close() writes out what is still buffered and reports errors. make_room() serves the inline
 * begin_line() when space runs short or no file is open.
 */
#include "formats/cdf/LineFile.h"

#include <cerrno>
#include <cstring>

#include "util/Error.h"

namespace quillon::cdf {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

// Lines still in the buffer are not flushed here; only close() brings them to the file.
LineFile::~LineFile() {
  if (m_file) std::fclose(m_file);
}

void LineFile::fail(const char* what) {
  const std::string reason = std::strerror(errno);
  raise_error(err::FileAccess, "LineFile", {m_path}, std::string(what) + ": " + reason);
}

void LineFile::create(const std::string& path) {
  if (m_file) close();
  m_path = path;
  m_used = 0;
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) fail("cannot create the file");
  // The buffer here does the gathering; the stream passes each block straight on.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
  m_buffer.resize(kBlock);
}

bool LineFile::flush() {
  if (m_used == 0) return true;
  const bool complete = std::fwrite(m_buffer.data(), 1, m_used, m_file) == m_used;
  m_used = 0;
  return complete;
}

void LineFile::make_room(std::size_t size) {
  if (!m_file) raise_error(err::FileNameNotEntered, "LineFile", {m_path}, "the file is not open");
  if (!flush()) fail("cannot write");
  // A line longer than a block enlarges the buffer: 70000 bytes need 70002 with CR LF.
  if (m_buffer.size() < size) m_buffer.resize(size);
}

void LineFile::write_line(std::string_view line) {
  char* out = begin_line(line.size());
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  end_line(out + line.size());
}

void LineFile::close() {
  if (!m_file) return;
  const bool flushed = flush();
  std::FILE* file = m_file;
  m_file = nullptr;
  m_buffer = {};  // a line begun after closing raises instead of going nowhere
  const bool failed = !flushed || std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) fail("cannot complete the file");
}

}  // namespace quillon::cdf
