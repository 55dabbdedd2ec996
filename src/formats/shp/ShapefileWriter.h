#pragma once
// ShapefileWriter: the Shapefile writer. One shape type per set (Point or poly_line, asked when the
// name is set); main file, index file and an attribute table with layer, code and colour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ArcExpansion.h"
#include "core/Services.h"
#include "core/Writer.h"
#include "formats/shp/BinaryFile.h"
#include "formats/shp/DbfWriter.h"

namespace quillon {

// The shape types the writer writes.
inline constexpr std::int32_t kShapePoint = 1;
inline constexpr std::int32_t kShapePolyLine = 3;

class ShapefileWriter : public Writer {
 public:
  explicit ShapefileWriter(Services& services) : m_services(services) {}
  // Completes the files quietly when finish() was not called.
  ~ShapefileWriter() override;
  ShapefileWriter(const ShapefileWriter&) = delete;
  ShapefileWriter& operator=(const ShapefileWriter&) = delete;

  // Completes an open set, then creates base.shp, base.shx and base.dbf empty (base: the path
  // without its extension, letter case kept) and asks for the shape type.
  void set_filename(const std::string& path) override;
  // The main file, index, table and projection file that set_filename(path) writes.
  std::vector<std::string> output_files(const std::string& path) const override;
  // The base name: the output path without its extension.
  const std::string& filename() const override { return m_base; }
  // Writes base.prj, the system in the ESRI form of WKT that GIS programs read beside a Shapefile.
  void set_coordinate_system(const CoordinateSystem& system) override;
  // Writes the entity's shapes if they fit the shape type; may change its kind and vertices.
  void write(Entity& entity) override;
  // The 100-byte header of both files, with the current box and lengths.
  void write_head();
  void finish() override;

  std::int32_t shape_type() const { return m_shape_type; }

 private:
  void reset_box();
  void write_point(const Entity& entity, std::int32_t vertex);
  void write_polyline(Entity& entity);
  void write_attributes(const Entity& entity);
  void widen(double x, double y);

  Services& m_services;
  std::string m_base;
  std::string m_prj;  // the projection file of the set
  std::int32_t m_shape_type = 0;
  detail::BinaryFile m_main;
  detail::BinaryFile m_index;
  std::unique_ptr<DbfWriter> m_table;
  double m_xmin = 0, m_ymin = 0, m_xmax = 0, m_ymax = 0;
  std::int32_t m_record = 0;
  ArcExpander m_arcs{ArcStepping::Degrees};
  std::string m_bytes;                  // reused for every record
  std::vector<std::string> m_values;    // reused for every attribute record
};

}  // namespace quillon
