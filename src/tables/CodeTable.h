#pragma once
// CodeTable: the read-only view of "$CDF.MAP", the table pairing CDF entity codes with descriptions.
#include <cstdint>
#include <string>

#include "tables/FixedRecordFile.h"
#include "tables/SearchMemo.h"

namespace quillon {

inline constexpr const char* kCodeTableFileName = "$CDF.MAP";
inline constexpr std::size_t kCodeTableRecordSize = 67;

class CodeTable {
 public:
  CodeTable() : m_file(kCodeTableRecordSize) {}

  // Opens the located table file read-only. Runs once per instance: later calls do nothing, also
  // when the first found no file (an empty path, or a file that cannot be opened, leaves the
  // table empty).
  void create(const std::string& path);
  // True once Create has run.
  bool created() const { return m_file.tried(); }
  // True when a table file is open.
  bool is_open() const { return m_file.is_open(); }
  const std::string& path() const { return m_file.path(); }

  // Number of records: the file length over 67, rounded; 0 with no file. A file of more than
  // 32,767 records offers its first 32,767.
  std::int16_t count() const;
  // The 7-character code of record i (1-based), cut at a NUL; empty outside 1..Count.
  std::string code(int i);
  // The 43-character description of record i, cut at a NUL; empty outside 1..Count.
  std::string description(int i);

  // The first record whose description equals text exactly; 0 when none.
  int search_desc(const std::string& text);
  // The first record whose code matches text as a wildcard pattern; 0 when none. A text shorter
  // than 7 characters once trimmed is first replaced, in the caller's variable, by the trimmed
  // text followed by "*", so it finds codes by their beginning.
  int search_code(std::string& text);

 private:
  bool in_range(int i) const { return i >= 1 && i <= count(); }

  FixedRecordFile m_file;
  std::string m_last_desc;
  int m_last_desc_index = 0;
  std::string m_last_code;
  int m_last_code_index = 0;
  SearchMemo m_desc_answers;
  SearchMemo m_code_answers;
};

}  // namespace quillon
