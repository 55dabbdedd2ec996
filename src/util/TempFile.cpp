/*
 * Creates uniquely named temporary files and ties their removal to a scoped owner, for which an
 * empty path means there is nothing to remove.
 */
#include "util/TempFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/Error.h"

namespace quillon {

std::string temp_folder() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so back() below always has a character.
  std::string folder = (dir && *dir) ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string temp_file_name(const std::string& prefix) {
  std::string pattern = temp_folder() + prefix.substr(0, 3) + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp writes the unique letters over the X's, so it needs a writable, NUL-terminated buffer.
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    raise_error(err::FileAccess, "temp_file_name", ErrorLocation{temp_folder()},
                std::string("cannot create a temporary file: ") + std::strerror(errno));
  ::close(fd);
  return std::string(name.data());
}

ScopedTempFile::~ScopedTempFile() {
  if (!m_path.empty()) ::unlink(m_path.c_str());
}

std::string ScopedTempFile::release() {
  std::string p = std::move(m_path);
  // A moved-from string has no guaranteed content; clearing it keeps the destructor from unlinking
  // the file.
  m_path.clear();
  return p;
}

}  // namespace quillon
