#pragma once
// AsciiWriter: the Landmark ASCII writer. Polylines become LINE blocks of XY lines (POLYGON blocks
// when closed), texts TEXT lines, circles and arcs are expanded into LINE blocks first; colours are
// written as the nearest palette name. The format has no points. Lines end with CR LF.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/ArcExpansion.h"
#include "core/Services.h"
#include "core/Writer.h"

namespace quillon {

class AsciiWriter : public Writer {
 public:
  // The writer asks nothing of the platform; it takes the services as every writer does.
  explicit AsciiWriter(Services& services) { (void)services; }
  ~AsciiWriter() override;
  AsciiWriter(const AsciiWriter&) = delete;
  AsciiWriter& operator=(const AsciiWriter&) = delete;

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

 private:
  void write_header();
  void write_line_block(const Entity& entity);
  void write_text(const Entity& entity);
  void put_line(std::string_view line);
  // Hands the buffer to the file; false when the file took less than all of it.
  bool flush();
  void close_quietly();

  std::string m_filename;
  std::FILE* m_file = nullptr;
  std::string m_buffer;
  std::int64_t m_written = 0;  // bytes of the file so far, buffered ones included
  bool m_failed = false;       // a write to the file failed; finish reports it
  ArcExpander m_arcs{ArcStepping::Radians};
};

}  // namespace quillon
