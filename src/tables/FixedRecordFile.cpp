/*
 * Serves fixed-size records by 1-based number, from a copy in memory when the file has at most 4
 * MiB and otherwise by a seek and a read. open sets the length, the handle and the cache flag on
 * which read and rounded_record_count depend. read hands out a reference to one shared buffer, so
 * the next read overwrites the record a caller still holds.
 */
#include "tables/FixedRecordFile.h"

#include <cstring>
#include <string>
#include <utility>

#include "util/Error.h"

namespace quillon {

// Clears the old state first, so a failed open leaves no file, length 0 and an empty cache. The
// path is kept even then, for error messages.
bool FixedRecordFile::open(const std::string& path) {
  m_file.close_quietly();
  m_length = 0;
  m_bytes.clear();
  m_cached = false;
  m_path = path;
  File file = File::open(path, "rb");
  if (!file) return false;
  m_length = file.length();
  if (m_length < 0) {
    m_length = 0;
    return false;
  }
  // A code table holds at most 32,767 records of 67 bytes; a style table of this size is kept too.
  constexpr std::int64_t kCacheLimit = 4 << 20;
  if (m_length <= kCacheLimit) {
    m_bytes.resize(static_cast<std::size_t>(m_length));
    m_cached = std::fread(m_bytes.data(), 1, m_bytes.size(), file.get()) == m_bytes.size();
    if (!m_cached) {
      // Read record by record instead, as a larger table is.
      m_bytes.clear();
      // The same handle serves the later reads, and read would take a leftover error flag for a
      // failure of its own.
      std::clearerr(file.get());
    }
  }
  m_file = std::move(file);
  return true;
}

// The flag is set before the attempt, so a failed open is not tried again.
void FixedRecordFile::open_once(const std::string& path) {
  if (m_tried) return;
  m_tried = true;
  if (!path.empty()) open(path);
}

std::int64_t FixedRecordFile::rounded_record_count(std::int64_t max) const {
  if (!m_file) return 0;
  const auto size = static_cast<std::int64_t>(m_record_size);
  const std::int64_t whole = m_length / size;
  const std::int64_t rest2 = (m_length % size) * 2;
  // Halves go to the even count: with 126-byte records, 315 bytes (2 and a half) give 2, and 441
  // bytes (3 and a half) give 4.
  const std::int64_t rounded = (rest2 > size || (rest2 == size && whole % 2 == 1)) ? whole + 1 : whole;
  return rounded > max ? max : rounded;
}

const std::string& FixedRecordFile::read(std::int64_t i) {
  m_record.assign(m_record_size, '\0');
  const std::int64_t start = (i - 1) * static_cast<std::int64_t>(m_record_size);
  if (!m_file) raise_error(err::FileNameNotEntered, "FixedRecordFile", {m_path}, "no table file is open");
  if (i < 1) raise_error(err::BadRecordNumber, "FixedRecordFile", {m_path}, "no record " + std::to_string(i));
  // This also keeps the offset within the cached bytes; std::string::copy throws for a position
  // beyond the end.
  if (start >= m_length) return m_record;
  if (m_cached) {
    const auto offset = static_cast<std::size_t>(start);
    m_bytes.copy(m_record.data(), m_record_size, offset);  // copies up to the end of the file
    return m_record;
  }
  if (fseeko(m_file.get(), static_cast<off_t>(start), SEEK_SET) != 0)
    raise_error(err::FileAccess, "FixedRecordFile", {m_path, 0, i, start}, "cannot read the file");
  const std::size_t got = std::fread(m_record.data(), 1, m_record_size, m_file.get());
  // A short count alone is the end of the file, and the NULs assigned above stay as padding.
  if (got < m_record_size && std::ferror(m_file.get())) {
    std::clearerr(m_file.get());
    raise_error(err::FileAccess, "FixedRecordFile", {m_path, 0, i, start}, "cannot read the file");
  }
  return m_record;
}

}  // namespace quillon
