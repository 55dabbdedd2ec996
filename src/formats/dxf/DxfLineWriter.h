#pragma once
// The writer's tokenizer: DXF group code and value lines, each ended by CR LF.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::detail {

class DxfLineWriter {
 public:
  DxfLineWriter() = default;
  ~DxfLineWriter();
  DxfLineWriter(const DxfLineWriter&) = delete;
  DxfLineWriter& operator=(const DxfLineWriter&) = delete;

  // Opens path with the stdio mode ("wb", "ab"); a failure raises a file error naming path.
  void open(const std::string& path, const char* mode);
  // Flushes and closes; a write that failed on the way raises a file error naming the file.
  void close();
  bool is_open() const { return m_file != nullptr; }

  // The group code right-aligned in three characters, then the value, as given.
  void group(int code, std::string_view value);
  // A number value in its general text form (15 significant digits for a double, 7 for a float),
  // written without making a string.
  void number(int code, double value);
  void number(int code, float value);
  // A text value: a line break inside it would end the value line early and shift every line
  // after it, so CR and LF become spaces.
  void text(int code, std::string_view value);

 private:
  void need_open();
  // Hands the gathered lines to the file; false when the write failed.
  bool flush();
  [[noreturn]] void fail(const char* what);

  std::FILE* m_file = nullptr;
  std::string m_path;
  // Lines gathered for the file: one write per block instead of one per group.
  std::vector<char> m_pending;
  std::size_t m_used = 0;
};

}  // namespace quillon::detail
