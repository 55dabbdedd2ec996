#pragma once
// CDFInFilter: the reader of GeoGraphix CDF files. Each feature (a header line with its
// coordinate lines or its text line) becomes one entity, named and coloured from the code tables.
#include <cstdint>
#include <string>

#include "core/CodeTables.h"
#include "core/Reader.h"
#include "core/Services.h"
#include "util/TextLineReader.h"

namespace quillon {

class CDFInFilter : public Reader {
 public:
  // The reader's own code tables; explicit paths, when given, are used instead of searching.
  explicit CDFInFilter(Services& services, std::string cdf_map_path = {}, std::string lngsl_path = {});

  // Opens the file from its start, closing any previous one; the file-access error naming the
  // file when it cannot be opened.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // Fills the entity with the next feature; nothing without an open file or with no line left.
  // A line that is not a number where a coordinate must be raises error 13 naming file and line.
  void GetNextEntity(tEntity& entity) override;
  // Percentage of the file consumed, counted in 128-byte units, at most 100.
  double Progress() const override;
  // True once every line has been read and none waits to start the next feature.
  bool Eof() const override;

 private:
  bool next_line();
  void read_header(tEntity& entity);
  bool read_coordinates(tEntity& entity);
  void read_text(tEntity& entity);
  double coordinate(std::string_view field, const char* name) const;
  void assign_layer(tEntity& entity);

  CodeTables m_tables;
  mutable TextLineReader m_in;  // AtEnd may read ahead
  std::string m_filename;
  std::string m_line;            // the current line
  std::int64_t m_line_number = 0;
  bool m_pending = false;        // m_line was read but not used: it starts the next feature
};

}  // namespace quillon
