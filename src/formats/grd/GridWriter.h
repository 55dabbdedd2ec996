#pragma once
// GridWriter: the township/range digitizer writer. Each entity is one grid-cell outline: a header
// line naming its township, range and section (from a dBASE table the user chooses), then one
// line per vertex after the first.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Services.h"
#include "core/Writer.h"
#include "formats/shp/DbfReader.h"
#include "util/File.h"

namespace quillon {

inline constexpr const char* kTableRequestTitle = "Information Please...";
inline constexpr const char* kTableRequestMessage =
    "This format requires a DBF file to assign Township and Ranges correctly. Please select one now";

class GridWriter : public Writer {
 public:
  explicit GridWriter(Services& services) : m_services(services) {}

  // Creates the output file, then asks for the table and its three fields. No table chosen, or a
  // field name the table does not have, raises an error.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // Record `record` (1-based) of the input is the next entity's table record plus one.
  void set_input_record(std::int32_t record) override { m_input_record = record; }
  // Writes the entity as the cell of the input record it came from: the reader's record number
  // when it gives one, else the count of entities received.
  WriteOutcome write(Entity& entity) override;
  // Writes the entity as the cell of table record ent_num - 1.
  void write(const Entity& Entity, std::int32_t ent_num);
  void finish() override;
  // Closes the grid unfinished and removes it.
  void discard() override;

 private:
  // Asks for the township/range table and its three fields.
  void open_table();
  std::int16_t field_index(const std::string& name) const;
  void write(const std::string& bytes);

  Services& m_services;
  std::string m_filename;
  File m_file;
  std::unique_ptr<DbfReader> m_table;
  std::int16_t m_township = -1, m_range = -1, m_section = -1;
  std::int32_t m_input_record = 0;
  std::int32_t m_received = 0;
  std::string m_line;
};

}  // namespace quillon
