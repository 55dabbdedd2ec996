#pragma once
// CdfReader: the reader of GeoGraphix CDF files. Each feature (a header line with its
// coordinate lines or its text line) becomes one entity, named and coloured from the code tables.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodeTables.h"
#include "core/Reader.h"
#include "core/Services.h"
#include "util/TextLineReader.h"

namespace quillon {

class CdfReader : public Reader {
 public:
  // The reader's own code tables; explicit paths, when given, are used instead of searching.
  explicit CdfReader(Services& services, std::string cdf_map_path = {}, std::string lngsl_path = {});

  // Opens the file from its start, closing any previous one; the file-access error naming the
  // file when it cannot be opened.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // Fills the entity with the next feature; nothing without an open file or with no line left.
  // A line that is not a number where a coordinate must be raises error 13 naming file and line.
  void next_entity(Entity& entity) override;
  // Percentage of the file consumed, counted in 128-byte units, at most 100.
  double progress() const override;
  // True once every line has been read and none waits to start the next feature.
  bool at_end() const override;

 private:
  bool next_line();
  void read_header(Entity& entity);
  bool read_coordinates(Entity& entity);
  void read_text(Entity& entity);
  double coordinate(std::string_view field, const char* name) const;
  void assign_layer(Entity& entity);

  CodeTables m_tables;
  mutable TextLineReader m_in;  // at_end may read ahead
  std::string m_filename;
  // The current line: a view into the line reader's buffer, which holds it until the next read,
  // or into m_rest.
  std::string_view m_line;
  std::string m_rest;            // a coordinate line's groups from a later pen-up group on
  std::int64_t m_line_number = 0;
  bool m_pending = false;        // m_line was read but not used: it starts the next feature
};

}  // namespace quillon
