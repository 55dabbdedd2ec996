/*
 * Opens a dBASE table, turns its header into field lengths and offsets, and then cuts values out
 * of records by those offsets. set_filename must succeed before values are read or records
 * counted. get_field_data keeps the bytes of one record, so asking for several fields of it in
 * turn reads the file once. Each value read also moves the position from which progress works out
 * its percentage.
 */
#include "formats/shp/DbfReader.h"

#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kLengthAt = 16;
}  // namespace

void DbfReader::set_filename(const std::string& path) {
  if (!file_exists(path)) return;
  m_filename = path;
  m_file.open_read(path);
  m_fields.clear();
  m_field_offsets.clear();
  // Without this, a request for the same record number would be answered with bytes of the table
  // open before.
  m_cached_record = -1;
  m_record_bytes.clear();
  read_header();
  m_last_read = m_file.last_position();
}

void DbfReader::read_header() {
  const ErrorLocation where{m_filename, 0, 0, 0};
  const std::string head = m_file.read_at(0, kHeaderSize);
  if (head.size() < kHeaderSize)
    throw QuillonError(err::InputPastEndOfFile, "DbfReader",
                       "The dBASE header needs 32 bytes, the file has " + std::to_string(head.size()), where);
  m_header.record_count = static_cast<std::uint32_t>(detail::get_le32(head, 4));
  // The length is read as signed, so a stored value above 32767 turns negative and is refused
  // below.
  m_header.header_length = detail::get_le16(head, 8);
  m_header.record_length = detail::get_le16(head, 10);

  // The descriptors fill the header after its first 32 bytes, less the terminator byte.
  const double highest = round_half_even((static_cast<double>(m_header.header_length) - 34) / 32) - 1;
  // A header of 97 bytes gives (97 - 34) / 32 = 1.97, rounded to 2, less 1 is a highest index of
  // 1: two fields, since 32 + 2 * 32 + 1 = 97.
  const std::int64_t count = highest < 0 ? 0 : static_cast<std::int64_t>(highest) + 1;
  const std::int64_t needed = static_cast<std::int64_t>(kHeaderSize) + count * static_cast<std::int64_t>(kDescriptorSize);
  // The last test is not covered by the others, because rounding can count a descriptor the header
  // only partly holds: a length of 60 gives one field and needs 64 bytes, which a file of 62
  // lacks. The loop below relies on having the descriptors whole.
  if (m_header.header_length < 0 || m_header.header_length > m_file.size() || needed > m_file.size())
    throw QuillonError(err::InputPastEndOfFile, "DbfReader",
                       "The dBASE header length " + std::to_string(m_header.header_length) +
                           " does not fit the file of " + std::to_string(m_file.size()) + " bytes",
                       where);
  // The record length is a divisor in record_count and whole_records, so zero must not pass.
  if (m_header.record_length < 1)
    throw QuillonError(err::InvalidFileFormat, "DbfReader",
                       "The dBASE record length " + std::to_string(m_header.record_length) + " is not valid", where);

  const std::string descriptors = m_file.read_at(static_cast<std::int64_t>(kHeaderSize),
                                                static_cast<std::size_t>(count) * kDescriptorSize);
  // Byte 0 of a record is the deletion flag. Fields of lengths 10 and 5 get offsets 1 and 11 and
  // leave offset at 16, the smallest record length that holds them.
  std::int32_t offset = 1;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kDescriptorSize;
    DbfFieldDescriptor field;
    field.name = descriptors.substr(at, 11);
    // Taken as unsigned, so lengths from 128 to 255 do not become negative.
    field.length = static_cast<std::uint8_t>(descriptors[at + kLengthAt]);
    m_fields.push_back(std::move(field));
    m_field_offsets.push_back(offset);
    offset += m_fields.back().length;
  }
  // Fields that run past the record would read the next record's bytes: the header is broken.
  if (offset > m_header.record_length)
    throw QuillonError(err::InvalidFileFormat, "DbfReader",
                       "The dBASE fields need " + std::to_string(offset) + " bytes, the record length is " +
                           std::to_string(m_header.record_length),
                       where);
}

// The index is widened before 1 is added, so the largest 32-bit index does not overflow.
std::string DbfReader::field_text(std::int32_t field) const {
  // Counted from 1 for the reader of the message, as the records are.
  return "no dBASE field " + std::to_string(static_cast<std::int64_t>(field) + 1) + " (the table has " +
         std::to_string(m_fields.size()) + ")";
}

void DbfReader::require_open(const char* operation) const {
  if (!m_file.is_open())
    throw QuillonError(err::FileNameNotEntered, "DbfReader", std::string("No dBASE table is open for ") + operation,
                       ErrorLocation{m_filename});
}

std::string DbfReader::get_field_name(std::int16_t field) const {
  // A table without fields has a last_field of -1, so any index is refused here.
  if (field < 0 || field > last_field())
    raise_error(err::SubscriptOutOfRange, "DbfReader", ErrorLocation{m_filename}, field_text(field));
  return std::string(cut_at_nul(m_fields[static_cast<std::size_t>(field)].name));
}

std::int16_t DbfReader::get_field_num(const std::string& name) const {
  if (name.empty()) return -1;
  const std::string wanted = ascii_upper(std::string(trim_spaces(name)));
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (ascii_upper(std::string(trim_spaces(cut_at_nul(m_fields[i].name)))) == wanted) return static_cast<std::int16_t>(i);
  // The same answer as a match on the first field; a caller that must tell them apart has to
  // compare get_field_name(0) with the name.
  return 0;
}

std::string DbfReader::get_field_data(std::int32_t field, std::int32_t record) {
  // Comes before the check for an open table, so the -1 that get_field_num gives for an empty name
  // yields an empty value even with no table open.
  if (field < 0) return {};
  require_open("reading a value");
  if (field > last_field())
    raise_error(err::SubscriptOutOfRange, "DbfReader", ErrorLocation{m_filename, 0, record < 0 ? 0 : record + 1},
                field_text(field));
  // Tested after the field, so an index past the last field raises an error even when the record
  // is negative.
  if (record < 0) return {};
  if (record != m_cached_record) {
    // Worked out in 64 bits, since record times length can pass the 32-bit range. With a header of
    // 97 and records of 16 bytes, record 2 starts at 97 + 2 * 16 = 129.
    const std::int64_t start = static_cast<std::int64_t>(m_header.header_length) +
                               static_cast<std::int64_t>(record) * m_header.record_length;
    m_file.read_into(start, static_cast<std::size_t>(m_header.record_length), m_record_bytes);
    m_cached_record = record;
  }
  // A record cut short by the end of the file gives what is there.
  const auto at = static_cast<std::size_t>(m_field_offsets[static_cast<std::size_t>(field)]);
  // substr throws when it starts past the end, so a field beyond a shortened record must leave
  // here.
  if (at >= m_record_bytes.size()) return {};
  const std::size_t length = m_fields[static_cast<std::size_t>(field)].length;
  const std::string_view bytes = std::string_view(m_record_bytes).substr(at, length);
  // Counts the stored width of the field, before the NUL cut and the trimming, and moves on for
  // values served from the kept record too.
  m_last_read = static_cast<std::int64_t>(m_header.header_length) +
                static_cast<std::int64_t>(record) * m_header.record_length + static_cast<std::int64_t>(at + bytes.size());
  return std::string(trim_spaces(cut_at_nul(bytes)));
}

std::int32_t DbfReader::record_count() const {
  require_open("counting records");
  // Rounding lets a part of a record count: 184 bytes after the header at 16 a record are 11.5 and
  // give 12, where whole_records gives 11.
  const double records = static_cast<double>(m_file.size() - m_header.header_length) / m_header.record_length;
  return static_cast<std::int32_t>(round_half_even(records));
}

std::int64_t DbfReader::whole_records() const {
  require_open("counting records");
  const std::int64_t bytes = m_file.size() - m_header.header_length;
  return bytes > 0 ? bytes / m_header.record_length : 0;
}

std::string short_table_warning(const DbfReader& table) {
  // The open check comes first because whole_records raises an error on a closed table. A file
  // holding more records than its header gives causes no warning.
  if (!table.is_open() || table.whole_records() >= table.header_record_count()) return {};
  return table.filename() + " holds " + std::to_string(table.whole_records()) + " records, its header gives " +
         std::to_string(table.header_record_count());
}

std::int16_t DbfReader::progress() const {
  // Also keeps the division below from meeting a size of zero.
  if (!m_file.is_open() || m_file.size() <= 0) return 0;
  const double percent = round_half_even(static_cast<double>(m_last_read) / m_file.size() * 100);
  return static_cast<std::int16_t>(percent > 100 ? 100 : percent);
}

}  // namespace quillon
