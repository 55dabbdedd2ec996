#pragma once
// A text file written line by line, each line ended by CR LF, with write errors raised. Lines
// gather in a buffer of its own and reach the file in large blocks; a line may also be built in
// place in that buffer.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cdf {

class LineFile {
 public:
  LineFile() = default;
  // Closes quietly: errors can only be reported through Close.
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Creates (or empties) the file; the file-access error naming path when it cannot.
  void create(const std::string& path);
  bool is_open() const { return m_file != nullptr; }
  const std::string& path() const { return m_path; }
  // Writes line and CR LF; the file-access error when the write fails.
  void write_line(std::string_view line);
  // Room for a line of at most capacity bytes, to be written in place and ended by end_line.
  char* begin_line(std::size_t capacity) {
    if (m_buffer.size() - m_used < capacity + 2) make_room(capacity + 2);
    return m_buffer.data() + m_used;
  }
  // Ends the line begun by begin_line at end (past its last byte) with CR LF.
  void end_line(char* end) {
    *end++ = '\r';
    *end++ = '\n';
    m_used = static_cast<std::size_t>(end - m_buffer.data());
  }
  // Flushes and closes; the file-access error when that fails. Nothing when not open.
  void close();

 private:
  [[noreturn]] void fail(const char* what);
  // Writes out what is buffered, then makes sure at least size bytes are free.
  void make_room(std::size_t size);
  bool flush();

  std::FILE* m_file = nullptr;
  std::string m_path;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
};

}  // namespace quillon::cdf
