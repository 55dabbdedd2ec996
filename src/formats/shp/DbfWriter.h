#pragma once
// DbfWriter: writes a dBASE III table (no memo fields) in which every value is text.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/shp/BinaryFile.h"

namespace quillon {

class DbfWriter {
 public:
  DbfWriter() = default;
  // Completes the table quietly when finish() was not called.
  ~DbfWriter();
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  // Completes the open table, then creates the named one empty (replacing a file of that name)
  // with the fields defined so far.
  void set_filename(const std::string& path);
  const std::string& filename() const { return m_filename; }

  // Appends a field (name cut to 10 characters, width 1 to 255, the type's first character) while
  // no record has been written to the current table; afterwards the call does nothing.
  void add_field(const std::string& name, std::int16_t length, const std::string& field_type);
  // True when a field of that name (cut to 10 characters) is defined.
  bool has_field(const std::string& name) const;
  // Appends one record, one value per field in field order; missing values are empty, extra values
  // are ignored, and each value keeps at most width - 1 characters.
  void add_record(const std::vector<std::string>& values);
  // The same with the values joined by "|" (so no value can itself hold a "|").
  void add_record(const std::string& data);

  // Writes the final header and closes the table; errors reach the caller.
  void finish();
  // Closes the table unfinished and removes it.
  void discard() noexcept;

  std::int32_t record_count() const { return m_records; }
  std::int16_t header_length() const;
  std::int16_t record_length() const { return static_cast<std::int16_t>(m_record_length); }

 private:
  struct Field {
    std::string name;
    char type = 'C';
    std::uint8_t width = 1;
  };
  void write_header();

  std::string m_filename;
  detail::BinaryFile m_file;
  std::vector<Field> m_fields;
  std::int32_t m_record_length = 1;
  std::int32_t m_records = 0;
  std::string m_record;  // reused for every record
};

}  // namespace quillon
