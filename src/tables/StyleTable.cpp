/*
 * Finds a style record by its description and reads its line or text colour, on top of a
 * FixedRecordFile with 126-byte records. create has to run first; without a file the count is 0,
 * so searches and colours give 0. The index from search_desc is what the colour methods expect,
 * and repeated searches are answered from the last hit or the memo instead of a new scan.
 */
#include "tables/StyleTable.h"

#include <limits>

#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::size_t kDescOffset = 4, kDescWidth = 40;
constexpr std::size_t kLineColourOffset = 44;
constexpr std::size_t kTextColourOffset = 76;

// The description field of a record, cut at its first NUL.
std::string_view description_of(std::string_view record) { return cut_at_nul(record.substr(kDescOffset, kDescWidth)); }
}  // namespace

void StyleTable::create(const std::string& path) { m_file.open_once(path); }

// Rounding can count a partial last record: 448 bytes are 3 records and 70 bytes, which gives 4.
// The fourth then has its description and line colour, while its text colour at offset 76 reads as
// NULs, so 0.
std::int32_t StyleTable::count() const {
  return static_cast<std::int32_t>(m_file.rounded_record_count(std::numeric_limits<std::int32_t>::max()));
}

std::string StyleTable::description(std::int16_t i) {
  if (!m_file.is_open()) return {};
  if (i < 1 || i > count()) raise_error(err::BadRecordNumber, "StyleTable", {m_file.path()}, "no record " + std::to_string(i));
  return std::string(description_of(m_file.read(i)));
}

std::int32_t StyleTable::search_desc(const std::string& text) {
  if (text == m_last_desc) return m_last_desc_index;
  if (const auto known = is_open() ? m_answers.find(text) : std::nullopt) {
    if (*known != 0) {
      m_last_desc = text;
      m_last_desc_index = *known;
    }
    return *known;
  }
  const std::int32_t last = count();
  for (std::int32_t i = 1; i <= last; ++i) {
    if (description_of(m_file.read(i)) == text) {
      m_last_desc = text;
      m_last_desc_index = i;
      if (is_open()) m_answers.remember(text, i);
      return i;
    }
  }
  // Misses are remembered as well, since each costs a scan of the whole table. With no file open
  // nothing is stored, so a 0 given then cannot hide a later match.
  if (is_open()) m_answers.remember(text, 0);
  return 0;
}

std::int32_t StyleTable::colour_at(std::int32_t i, std::size_t offset) {
  // An empty table gives no colour rather than stopping every entity of a run.
  if (count() == 0) return 0;
  if (i < 1 || i > count()) raise_error(err::BadRecordNumber, "StyleTable", {m_file.path()}, "no record " + std::to_string(i));
  const std::string& record = m_file.read(i);
  const auto low = static_cast<unsigned char>(record[offset]);
  const auto high = static_cast<unsigned char>(record[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// The change from 0 to 1 happens even when the table turns out to be empty. text_colour makes no
// such change, so 0 raises the error there once the table has records.
std::int32_t StyleTable::line_colour(std::int32_t& i) {
  if (i == 0) i = 1;
  return colour_at(i, kLineColourOffset);
}

std::int32_t StyleTable::text_colour(std::int32_t i) { return colour_at(i, kTextColourOffset); }

}  // namespace quillon
