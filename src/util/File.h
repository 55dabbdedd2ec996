#pragma once
// File: the one owner of an open stdio file. It closes the file when it goes out of scope, so no
// path out of a function (an error raised halfway included) leaves a file open.
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillon {

class File {
 public:
  File() = default;
  // Opens path with the stdio mode ("rb", "wb", "ab", "w+b"; an "e" makes it close on exec).
  // The result is empty when it cannot be opened; errno says why.
  static File open(const std::string& path, const char* mode);

  // Closes the file quietly: a failure can only be seen through close().
  ~File() { close_quietly(); }
  File(File&& other) noexcept : m_file(other.m_file) { other.m_file = nullptr; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const { return m_file != nullptr; }
  explicit operator bool() const { return is_open(); }
  std::FILE* get() const { return m_file; }

  // Closes the file; false when closing failed or a read or write on the way failed (the
  // stream's error flag), errno then saying why. True when no file was open.
  bool close();
  // Closes without a word, errno left as it was (for destructors and error paths).
  void close_quietly() noexcept;

  // The length in bytes, found by seeking to the end and back to where the stream stood; -1 when
  // the file cannot seek (a pipe, a device) or none is open.
  std::int64_t length();

 private:
  explicit File(std::FILE* file) : m_file(file) {}

  std::FILE* m_file = nullptr;
};

}  // namespace quillon
