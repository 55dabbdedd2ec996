/*
 * Looks up records of a table by number or by description and takes two colours from them. A
 * search goes from the last hit to the remembered answers and then to a scan of the records, and
 * what the scan finds feeds both shortcuts. Both colour methods share colour_at, which checks the
 * record number and decodes the bytes.
 */
#include "tables/LNGSLMap.h"

#include <limits>

#include "util/Error.h"

namespace quillon {

namespace {
constexpr std::size_t kDescOffset = 4, kDescWidth = 40;
constexpr std::size_t kLineColourOffset = 44;
constexpr std::size_t kTextColourOffset = 76;
}  // namespace

void LNGSLMap::Create(const std::string& path) { m_file.OpenOnce(path); }

std::int32_t LNGSLMap::Count() const {
  return static_cast<std::int32_t>(m_file.RoundedRecordCount(std::numeric_limits<std::int32_t>::max()));
}

std::string LNGSLMap::Description(std::int16_t i) {
  if (!m_file.IsOpen()) return {};
  if (i < 1 || i > Count()) RaiseError(err::FileAccess, {m_file.path()}, "no record " + std::to_string(i));
  return CutAtNul(m_file.Read(i), kDescOffset, kDescWidth);
}

std::int32_t LNGSLMap::SearchDesc(const std::string& text) {
  if (text == m_last_desc) return m_last_desc_index;
  if (const auto known = IsOpen() ? m_answers.Find(text) : std::nullopt) {
    // A remembered 0 means the text was searched for without a match; it is returned, but the last
    // hit is left as it was.
    if (*known != 0) {
      m_last_desc = text;
      m_last_desc_index = *known;
    }
    return *known;
  }
  const std::int32_t count = Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    if (CutAtNul(m_file.Read(i), kDescOffset, kDescWidth) == text) {
      m_last_desc = text;
      m_last_desc_index = i;
      if (IsOpen()) m_answers.Remember(text, i);
      return i;
    }
  }
  if (IsOpen()) m_answers.Remember(text, 0);
  return 0;
}

std::int32_t LNGSLMap::colour_at(std::int32_t i, std::size_t offset) {
  // An empty table gives no colour rather than stopping every entity of a run.
  if (Count() == 0) return 0;
  if (i < 1 || i > Count()) RaiseError(err::FileAccess, {m_file.path()}, "no record " + std::to_string(i));
  const std::string& record = m_file.Read(i);
  const auto low = static_cast<unsigned char>(record[offset]);
  const auto high = static_cast<unsigned char>(record[offset + 1]);
  // Low byte first, then read as signed 16 bits: FE FF gives 65534, which becomes -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::int32_t LNGSLMap::LineColour(std::int32_t& i) {
  // The caller's variable changes too, so its later uses see record 1.
  if (i == 0) i = 1;
  return colour_at(i, kLineColourOffset);
}

std::int32_t LNGSLMap::TextColour(std::int32_t i) { return colour_at(i, kTextColourOffset); }

}  // namespace quillon
