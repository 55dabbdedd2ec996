#include "tables/FixedRecordFile.h"

#include <cstring>
#include <string>

#include "util/Error.h"

namespace quillon {

FixedRecordFile::~FixedRecordFile() {
  if (m_file) std::fclose(m_file);
}

bool FixedRecordFile::open(const std::string& path) {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_length = 0;
  m_bytes.clear();
  m_cached = false;
  m_path = path;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  if (fseeko(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    return false;
  }
  m_length = static_cast<std::int64_t>(ftello(file));
  if (m_length < 0) {
    std::fclose(file);
    m_length = 0;
    return false;
  }
  m_file = file;
  // A code table holds at most 32,767 records of 67 bytes; a style table of this size is kept too.
  constexpr std::int64_t kCacheLimit = 4 << 20;
  if (m_length <= kCacheLimit && fseeko(file, 0, SEEK_SET) == 0) {
    m_bytes.resize(static_cast<std::size_t>(m_length));
    m_cached = std::fread(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
    if (!m_cached) {
      // Read record by record instead, as a larger table is.
      m_bytes.clear();
      std::clearerr(file);
    }
  }
  return true;
}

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
  const std::int64_t rounded = (rest2 > size || (rest2 == size && whole % 2 == 1)) ? whole + 1 : whole;
  return rounded > max ? max : rounded;
}

const std::string& FixedRecordFile::read(std::int64_t i) {
  m_record.assign(m_record_size, '\0');
  const std::int64_t start = (i - 1) * static_cast<std::int64_t>(m_record_size);
  if (!m_file) raise_error(err::FileNameNotEntered, "FixedRecordFile", {m_path}, "no table file is open");
  if (i < 1) raise_error(err::BadRecordNumber, "FixedRecordFile", {m_path}, "no record " + std::to_string(i));
  if (start >= m_length) return m_record;
  if (m_cached) {
    const auto offset = static_cast<std::size_t>(start);
    m_bytes.copy(m_record.data(), m_record_size, offset);  // copies up to the end of the file
    return m_record;
  }
  if (fseeko(m_file, static_cast<off_t>(start), SEEK_SET) != 0)
    raise_error(err::FileAccess, "FixedRecordFile", {m_path, 0, i, start}, "cannot read the file");
  const std::size_t got = std::fread(m_record.data(), 1, m_record_size, m_file);
  if (got < m_record_size && std::ferror(m_file)) {
    std::clearerr(m_file);
    raise_error(err::FileAccess, "FixedRecordFile", {m_path, 0, i, start}, "cannot read the file");
  }
  return m_record;
}

std::string cut_at_nul(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::string field = bytes.substr(offset, width);
  const auto nul = field.find('\0');
  if (nul != std::string::npos) field.resize(nul);
  return field;
}

}  // namespace quillon
