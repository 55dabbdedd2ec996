#pragma once
// The program's temporary files.
#include <string>

namespace quillon {

// Creates a new empty file with a unique name in the temporary folder, its name starting with the
// first three characters of prefix ("DXF", "U2D"), and returns its path. Raises the file-access
// error naming the folder when no file can be made.
std::string temp_file_name(const std::string& prefix);

// The temporary folder ($TMPDIR, else /tmp), with a closing "/".
std::string temp_folder();

// Removes its file when it goes out of scope, unless released.
class ScopedTempFile {
 public:
  explicit ScopedTempFile(const std::string& prefix) : m_path(temp_file_name(prefix)) {}
  ~ScopedTempFile();
  ScopedTempFile(const ScopedTempFile&) = delete;
  ScopedTempFile& operator=(const ScopedTempFile&) = delete;
  const std::string& path() const { return m_path; }
  // Keeps the file (it was renamed or handed on) and returns its path.
  std::string release();

 private:
  std::string m_path;
};

}  // namespace quillon
