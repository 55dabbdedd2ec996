#pragma once
// DbfReader: random access to a dBASE III table, every value as the text stored.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/shp/BinaryFile.h"

namespace quillon {

// The first 32 bytes of a dBASE file; the two lengths are used, the record count only to warn.
struct DbfHeader {
  std::uint32_t record_count = 0;
  std::int16_t header_length = 0;
  std::int16_t record_length = 0;
};

// One 32-byte field descriptor; only the name and the length are used.
struct DbfFieldDescriptor {
  std::string name;  // the 11 bytes as stored, NULs included
  std::uint8_t length = 0;
};

class DbfReader {
 public:
  // Opens an existing table and reads its header and descriptors; a name of a file that does not
  // exist is ignored and the table open so far stays. A header that does not fit the file raises
  // an error naming the file.
  void set_filename(const std::string& path);
  // The name of the open table (empty on a new object).
  const std::string& filename() const { return m_filename; }
  bool is_open() const { return m_file.is_open(); }

  // The highest field index: the number of fields minus one.
  std::int32_t last_field() const { return static_cast<std::int32_t>(m_fields.size()) - 1; }
  // The field's name up to its first NUL; an index outside the fields raises error 9.
  std::string get_field_name(std::int16_t field) const;
  // The first field whose trimmed, upper-cased name equals the trimmed, upper-cased name; -1 for an
  // empty name, 0 (the first field) when none matches.
  std::int16_t get_field_num(const std::string& name) const;
  // The value of a field of a record (0-based), cut at its first NUL and trimmed of spaces; empty
  // for a negative field index and for a record past the end of the file.
  std::string get_field_data(std::int32_t field, std::int32_t record);
  // (file length - header length) / record length, rounded half to even.
  std::int32_t record_count() const;
  // The records the header gives, and the whole records the file holds after the header.
  std::int64_t header_record_count() const { return m_header.record_count; }
  std::int64_t whole_records() const;
  // How far into the file the last read went, 0 to 100.
  std::int16_t progress() const;

 private:
  void read_header();
  void require_open(const char* operation) const;
  // The message of a field index outside the fields.
  std::string field_text(std::int32_t field) const;

  std::string m_filename;
  detail::BinaryFile m_file;
  DbfHeader m_header;
  std::vector<DbfFieldDescriptor> m_fields;
  std::vector<std::int32_t> m_field_offsets;  // of each field inside the record, deletion flag included
  // The record last read: a scan asks for every field of a record in turn.
  std::int32_t m_cached_record = -1;
  std::string m_record_bytes;
  std::int64_t m_last_read = 0;  // the end of the last value read, as Progress counts it
};

// The warning for a table that ends before the records its header gives ("x.dbf holds 40 records,
// its header gives 50"); empty when the table holds them all.
std::string short_table_warning(const DbfReader& table);

}  // namespace quillon
