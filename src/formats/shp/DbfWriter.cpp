/*
 * Builds a dBASE table from text records. set_filename creates the file and writes a header,
 * add_field extends the field list and rewrites that header, and add_record places each row by
 * header length, record length and row count, so the fields must be complete before the first
 * record. The header's count lags behind while rows are added, until finish() writes it anew
 * before closing. The field list outlives a file, so the next table starts with the same columns.
 */
#include "formats/shp/DbfWriter.h"

#include <ctime>
#include <cstdio>

#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr char kLanguageDriver = 0x57;
constexpr char kDescriptorEnd = 0x0D;
// 1022 fields take 32 + 32 * 1022 + 1 = 32737 bytes; one more would give 32769, past the signed
// 16-bit limit of 32767.
constexpr std::size_t kMaxFields = 1022;  // the header length must fit its 16-bit slot
}  // namespace

DbfWriter::~DbfWriter() {
  try {
    finish();
  } catch (...) {
  }
}

std::int16_t DbfWriter::header_length() const {
  return static_cast<std::int16_t>(32 + 32 * m_fields.size() + 1);
}

void DbfWriter::set_filename(const std::string& path) {
  if (m_file.is_open()) finish();
  if (file_exists(path)) std::remove(path.c_str());
  m_filename = path;
  m_file.create(path);
  m_records = 0;
  write_header();
}

void DbfWriter::add_field(const std::string& name, std::int16_t length, const std::string& field_type) {
  // A new field would lengthen the header and the record, so rows already placed would no longer
  // be where the header says.
  if (m_records > 0) return;
  if (length < 1 || length > 255)
    raise_error(err::Overflow, "DbfWriter", ErrorLocation{m_filename}, "dBASE field width " + std::to_string(length));
  if (m_fields.size() >= kMaxFields)
    raise_error(err::Overflow, "DbfWriter", ErrorLocation{m_filename}, "more than 1022 dBASE fields");
  Field field;
  field.name = name.substr(0, 10);
  field.type = field_type.empty() ? ' ' : field_type.front();
  field.width = static_cast<std::uint8_t>(length);
  m_fields.push_back(field);
  m_record_length += length;
  if (m_file.is_open()) write_header();
}

void DbfWriter::write_header() {
  // The date of writing as the user's calendar shows it.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  std::string head;
  head.reserve(header_length());
  head.push_back(0x03);
  head.push_back(static_cast<char>(today.tm_year));
  head.push_back(static_cast<char>(today.tm_mon + 1));
  head.push_back(static_cast<char>(today.tm_mday));
  detail::put_le32(head, m_records);
  detail::put_le16(head, header_length());
  detail::put_le16(head, static_cast<std::int16_t>(m_record_length));
  head.append(17, '\0');
  head.push_back(kLanguageDriver);
  head.append(2, '\0');
  for (const Field& field : m_fields) {
    std::string name = field.name;
    name.resize(11, '\0');
    head += name;
    head.push_back(field.type);
    head.append(4, '\0');
    head.push_back(static_cast<char>(field.width));
    head.push_back('\0');
    head.append(14, '\0');
  }
  head.push_back(kDescriptorEnd);
  m_file.write_at(0, head);
}

bool DbfWriter::has_field(const std::string& field_name) const {
  const std::string name = field_name.substr(0, 10);
  for (const Field& field : m_fields)
    if (field.name == name) return true;
  return false;
}

void DbfWriter::add_record(const std::vector<std::string>& values) {
  if (!m_file.is_open()) raise_error(err::FileNameNotEntered, "DbfWriter", ErrorLocation{m_filename});
  if (m_file.size() < 20) write_header();
  m_record.assign(1, ' ');
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const std::size_t width = m_fields[i].width;
    const std::string_view value = i < values.size() ? std::string_view(values[i]) : std::string_view();
    // At least one byte of the width stays zero: with width 8, a 10-character value keeps 7
    // characters and gets 1 zero byte; width 1 keeps nothing.
    const std::size_t kept = value.size() < width - 1 ? value.size() : width - 1;
    m_record.append(value.substr(0, kept));
    m_record.append(width - kept, '\0');
  }
  // Two fields of width 8 and 4 give a 97-byte header and records of 1 + 8 + 4 = 13 bytes, so the
  // third row starts at 97 + 2 * 13 = 123.
  m_file.write_at(header_length() + static_cast<std::int64_t>(m_records) * m_record_length, m_record);
  ++m_records;
}

void DbfWriter::add_record(const std::string& data) {
  std::vector<std::string> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = data.find('|', start);
    values.push_back(data.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    // The piece after the last bar counts too: "a|" gives "a" and an empty value, and empty data
    // gives one empty value.
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  add_record(values);
}

void DbfWriter::discard() noexcept {
  if (!m_file.is_open()) return;
  m_file.close_quietly();
  remove_regular_file(m_filename);
}

void DbfWriter::finish() {
  if (!m_file.is_open()) return;
  try {
    write_header();
  } catch (...) {
    m_file.close_quietly();
    throw;
  }
  m_file.close();
}

}  // namespace quillon
