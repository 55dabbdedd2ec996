#pragma once
// ReprojectingWriter: stands between the run and the writer the run made. It tells the writer what
// system its coordinates are in and, when a target system was chosen, moves every vertex (and text
// position) there first. Circles and arcs are drawn as their 10-degree polylines before they move,
// and texts turn with the grid so they keep their direction on the ground.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ArcExpansion.h"
#include "core/CoordinateSystemChoice.h"
#include "core/Writer.h"
#include "geo/CoordinateSystem.h"
#include "geo/CoordinateTransform.h"

namespace quillon {

class ReprojectingWriter : public Writer {
 public:
  // Reads the chosen systems at once, so an unknown text (error 5) stops the run before a file
  // is made. The first form owns the writer and finishes it; the second only passes to it.
  ReprojectingWriter(std::unique_ptr<Writer> writer, const CoordinateSystemChoice& choice);
  ReprojectingWriter(Writer& writer, const CoordinateSystemChoice& choice);
  ~ReprojectingWriter() override;

  // What the input says it is in (Reader::coordinate_system), once its first file is open; the
  // chosen source system, when there is one, counts instead. A text GDAL cannot read is an error
  // only when a reprojection needs it; without one the text reaches the writer unread, so a run
  // whose writer never looks at it never loads GDAL.
  void set_input_system(const std::string& text) { m_input_text = text; }
  // The system the writer is told; unknown until the first entity (or finish).
  const CoordinateSystem& output_system() const { return m_output; }

  void set_filename(const std::string& path) override { m_writer.set_filename(path); }
  const std::string& filename() const override { return m_writer.filename(); }
  std::vector<std::string> output_files(const std::string& path) const override { return m_writer.output_files(path); }
  void set_input_record(std::int32_t record) override { m_writer.set_input_record(record); }
  WriteOutcome write(Entity& entity) override;
  void fill_defaults(Entity& entity) const override { m_writer.fill_defaults(entity); }
  void finish() override;
  // Nothing was written: the writer removes what it made, told no system.
  void discard() override { m_writer.discard(); }

 private:
  // Settles the source and output systems and tells the writer, once.
  void settle();
  void reproject(Entity& entity);
  // A circle or arc as its polyline in the source system.
  void expand_arc(Entity& entity);
  [[noreturn]] void cannot_reproject(std::size_t point) const;

  std::unique_ptr<Writer> m_owned;
  Writer& m_writer;
  CoordinateSystem m_source, m_target, m_assigned, m_output;
  bool m_source_geographic = false;
  std::string m_input_text;
  bool m_settled = false;
  std::unique_ptr<CoordinateTransform> m_transform;
  ArcExpander m_arcs{ArcStepping::Degrees};
  std::int64_t m_entities = 0;  // entities written, for the message of a point that cannot move
  std::vector<double> m_x, m_y;  // reused for every entity
};

}  // namespace quillon
