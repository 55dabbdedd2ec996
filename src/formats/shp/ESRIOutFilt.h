#pragma once
// ESRIOutFilt: the Shapefile writer. One shape type per set (Point or PolyLine, asked when the
// name is set); main file, index file and an attribute table with layer, code and colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ArcExpansion.h"
#include "core/Services.h"
#include "core/Writer.h"
#include "formats/shp/BinaryFile.h"
#include "formats/shp/DBFOutFilter.h"

namespace quillon {

// The shape types the writer writes.
inline constexpr std::int32_t kShapePoint = 1;
inline constexpr std::int32_t kShapePolyLine = 3;

class ESRIOutFilt : public Writer {
 public:
  explicit ESRIOutFilt(Services& services) : m_services(services) {}
  // Completes the files quietly when finish() was not called.
  ~ESRIOutFilt() override;
  ESRIOutFilt(const ESRIOutFilt&) = delete;
  ESRIOutFilt& operator=(const ESRIOutFilt&) = delete;

  // Completes an open set, then creates base.shp, base.shx and base.dbf empty (base: the path
  // without its extension, letter case kept) and asks for the shape type.
  void set_filename(const std::string& path) override;
  // The main file, index and table that set_filename(path) writes.
  std::vector<std::string> OutputFiles(const std::string& path) const override;
  // The base name: the output path without its extension.
  const std::string& filename() const override { return m_base; }
  // Writes the entity's shapes if they fit the shape type; may change its kind and vertices.
  void WriteEntity(tEntity& entity) override;
  // The 100-byte header of both files, with the current box and lengths.
  void WriteHead();
  void finish() override;

  std::int32_t ShapeType() const { return m_shape_type; }

 private:
  void reset_box();
  void write_point(const tEntity& entity, std::int32_t vertex);
  void write_polyline(tEntity& entity);
  void write_attributes(const tEntity& entity);
  void widen(double x, double y);

  Services& m_services;
  std::string m_base;
  std::int32_t m_shape_type = 0;
  detail::BinaryFile m_main;
  detail::BinaryFile m_index;
  std::unique_ptr<DBFOutFilter> m_table;
  double m_xmin = 0, m_ymin = 0, m_xmax = 0, m_ymax = 0;
  std::int32_t m_record = 0;
  ArcExpander m_arcs{ArcStepping::Degrees};
  std::string m_bytes;                  // reused for every record
  std::vector<std::string> m_values;    // reused for every attribute record
};

}  // namespace quillon
