#pragma once
// CdfWriter: the writer of GeoGraphix CDF files and of the ".pts" file beside them that takes
// the point entities CDF has no place for.
#include <cstdint>
#include <optional>
#include <string>

#include "core/ArcExpansion.h"
#include "core/Services.h"
#include "core/Writer.h"
#include "util/LineWriter.h"

namespace quillon {

class CdfWriter : public Writer {
 public:
  explicit CdfWriter(Services& services) : m_services(services), m_arcs(ArcStepping::Degrees) {}

  // Closes any open output, then creates (or empties) the named file.
  void set_filename(const std::string& path) override;
  // The CDF file and the ".pts" file that point entities may go to.
  std::vector<std::string> output_files(const std::string& path) const override;
  const std::string& filename() const override { return m_filename; }
  // Writes one entity and clears it: a figure as a header line and one coordinate line per
  // vertex, a text as a header line and an 80-column text line, circles and arcs as polylines,
  // points to the ".pts" file (after asking, once, whether to keep them). Error 50001 before a
  // file name was set.
  WriteOutcome write(Entity& entity) override;
  // A CDF record needs text units and a code: "M" and the default header code stand in.
  void fill_defaults(Entity& entity) const override;
  // Completes and closes the CDF file and the point file; write errors reach the caller.
  void finish() override;
  // Closes both files unfinished and removes them.
  void discard() override;

  // The point file's name, empty until the first point was written.
  const std::string& point_file_name() const { return m_points.path(); }

 private:
  void write_figure(const Entity& entity, const std::string& header);
  void write_text(const Entity& entity, const std::string& header);
  WriteOutcome write_points(const Entity& entity);
  std::string point_line(double x, double y, const std::string& text) const;

  Services& m_services;
  ArcExpander m_arcs;
  std::string m_filename;
  LineWriter m_out;
  LineWriter m_points;
  std::optional<PointEntities> m_point_choice;  // asked at the first point entity
  std::int64_t m_point_number = 0;
};

}  // namespace quillon
