#pragma once
// AsciiWriter: the Landmark ASCII writer. Polylines become LINE blocks of XY lines (POLYGON blocks
// when closed), texts TEXT lines, circles and arcs are expanded into LINE blocks first; colours are
// written as the nearest palette name. The format has no points. Lines end with CR LF.
#include <cstdint>
#include <string>

#include "core/ArcExpansion.h"
#include "core/Services.h"
#include "core/Writer.h"
#include "util/LineWriter.h"

namespace quillon {

class AsciiWriter : public Writer {
 public:
  // The writer asks nothing of the platform; it takes the services as every writer does.
  explicit AsciiWriter(Services& services) { (void)services; }

  // Field 2 of the METAFILE header.
  std::string units;
  // Field 3 of the METAFILE header.
  double map_scale = 0;

  // Creates the file empty (replacing an existing one), completing any file open before.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }
  // Writes the METAFILE header before the first entity, then the entity's lines; points and
  // kinds without a record write nothing. The entity is cleared afterwards.
  WriteOutcome write(Entity& entity) override;
  // Writes out what is buffered and closes the file; a failure raises a file access error.
  void finish() override;
  // Closes the file unfinished and removes it.
  void discard() override;

 private:
  void write_header();
  void write_line_block(const Entity& entity);
  void write_text(const Entity& entity);

  std::string m_filename;
  // A block the file did not take is reported by finish.
  LineWriter m_out;
  ArcExpander m_arcs{ArcStepping::Radians};
};

}  // namespace quillon
