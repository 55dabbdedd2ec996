#pragma once
// A text file written line by line, each line ended by CR LF, with write errors raised.
#include <cstdio>
#include <string>
#include <string_view>

namespace quillon::cdf {

class LineFile {
 public:
  LineFile() = default;
  // Closes quietly: errors can only be reported through Close.
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Creates (or empties) the file; the file-access error naming path when it cannot.
  void Create(const std::string& path);
  bool IsOpen() const { return m_file != nullptr; }
  const std::string& path() const { return m_path; }
  // Writes line and CR LF; the file-access error when the write fails.
  void WriteLine(std::string_view line);
  // Flushes and closes; the file-access error when that fails. Nothing when not open.
  void Close();

 private:
  [[noreturn]] void fail(const char* what);

  std::FILE* m_file = nullptr;
  std::string m_path;
};

}  // namespace quillon::cdf
