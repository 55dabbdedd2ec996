#pragma once
// StyleTable: the read-only view of "$LNGSL.DAT", the land-grid style table holding a line colour
// and a text colour per feature description.
#include <cstdint>
#include <string>

#include "tables/FixedRecordFile.h"
#include "tables/SearchMemo.h"

namespace quillon {

inline constexpr const char* kStyleTableFileName = "$LNGSL.DAT";
inline constexpr std::size_t kStyleTableRecordSize = 126;

class StyleTable {
 public:
  StyleTable() : m_file(kStyleTableRecordSize) {}

  // Opens the located table file read-only; runs once per instance (see CodeTable::Create).
  void create(const std::string& path);
  bool created() const { return m_file.tried(); }
  bool is_open() const { return m_file.is_open(); }
  const std::string& path() const { return m_file.path(); }

  // Number of records: the file length over 126, rounded to nearest, halves to even; 0 with no file.
  std::int32_t count() const;
  // The 40-character description of record i, cut at a NUL; empty with no file.
  std::string description(std::int16_t i);
  // The first record whose description equals text exactly; 0 when none.
  std::int32_t search_desc(const std::string& text);
  // The line colour of record i, sign-extended. A record number of 0 is first turned into 1, in
  // the caller's variable too. 0 with no file or an empty one; a record beyond the file raises the
  // bad-record-number error (63).
  std::int32_t line_colour(std::int32_t& i);
  // The text colour of record i (1 or more), as line_colour.
  std::int32_t text_colour(std::int32_t i);

 private:
  std::int32_t colour_at(std::int32_t i, std::size_t offset);

  FixedRecordFile m_file;
  std::string m_last_desc;
  std::int32_t m_last_desc_index = 0;
  SearchMemo m_answers;
};

}  // namespace quillon
