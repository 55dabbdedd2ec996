#pragma once
// A read-only file of fixed-size records, read one record at a time. The outside code tables are
// such files; a record that runs past the end of the file reads as NUL bytes there.
#include <cstdint>
#include <string>

#include "util/File.h"

namespace quillon {

class FixedRecordFile {
 public:
  explicit FixedRecordFile(std::size_t record_size) : m_record_size(record_size) {}

  // Opens path read-only; false when it cannot be opened (the file stays closed then).
  bool open(const std::string& path);
  // Opens path the first time only; an empty path or a failed open leaves no file behind.
  void open_once(const std::string& path);
  // True once open_once has run.
  bool tried() const { return m_tried; }
  bool is_open() const { return m_file.is_open(); }
  const std::string& path() const { return m_path; }
  std::int64_t file_length() const { return m_length; }
  // The file length in records, rounded to nearest (halves to even), at most max; 0 with no file.
  std::int64_t rounded_record_count(std::int64_t max) const;

  // The bytes of record i (1-based), NUL-padded to the record size. Raises error 50001 with no
  // file open, 63 for a record number below 1, and the file-access error naming the file, record
  // and byte offset when the read fails.
  const std::string& read(std::int64_t i);

 private:
  std::size_t m_record_size;
  File m_file;
  std::string m_path;
  bool m_tried = false;
  std::int64_t m_length = 0;
  std::string m_record;
  // The whole file when it is small enough: every entity looks records up, and a seek and read
  // per record would cost a system call each.
  std::string m_bytes;
  bool m_cached = false;
};

}  // namespace quillon
