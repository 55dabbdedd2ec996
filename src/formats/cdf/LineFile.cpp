#include "formats/cdf/LineFile.h"

#include <cerrno>
#include <cstring>

#include "util/Error.h"

namespace quillon::cdf {

LineFile::~LineFile() {
  if (m_file) std::fclose(m_file);
}

void LineFile::fail(const char* what) {
  const std::string reason = std::strerror(errno);
  RaiseError(err::FileAccess, {m_path}, std::string(what) + ": " + reason);
}

void LineFile::Create(const std::string& path) {
  if (m_file) Close();
  m_path = path;
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) fail("cannot create the file");
  std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);  // a line per vertex: fewer, larger writes
}

void LineFile::WriteLine(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fwrite("\r\n", 1, 2, m_file) != 2)
    fail("cannot write");
}

void LineFile::Close() {
  if (!m_file) return;
  std::FILE* file = m_file;
  m_file = nullptr;
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) fail("cannot complete the file");
}

}  // namespace quillon::cdf
