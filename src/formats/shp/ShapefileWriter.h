#pragma once
// ShapefileWriter: the Shapefile writer. One shape type per set (Point or PolyLine, asked when the
// name is set), or Both: a PolyLine set and beside it a Point set for the points and texts. Each
// set is a main file, an index file and an attribute table with layer, code and colour.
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
  // without its extension, letter case kept) and asks for the shape type; for Both also the
  // Point set base_points.shp, .shx and .dbf.
  void set_filename(const std::string& path) override;
  // The main file, index, table and projection file that set_filename(path) writes, and those of
  // the Point set that Both adds: the shape type is asked only later.
  std::vector<std::string> output_files(const std::string& path) const override;
  // The base name: the output path without its extension.
  const std::string& filename() const override { return m_base; }
  // Writes base.prj (and that of the Point set of Both), the system in the ESRI form of WKT that
  // GIS programs read beside a Shapefile.
  void set_coordinate_system(const CoordinateSystem& system) override;
  // Writes the entity's shapes if they fit the shape type; may change its kind and vertices.
  // Circles and arcs with a radius become polylines in a PolyLine set; any other entity of one
  // vertex, and a text, is a point.
  WriteOutcome write(Entity& entity) override;
  // The 100-byte header of both files, with the current box and lengths.
  void write_head();
  void finish() override;
  // Closes the set (and the Point set of Both) unfinished and removes its files.
  void discard() override;

  std::int32_t shape_type() const { return m_shape_type; }
  // The Point set of Both; nullptr for a set of one shape type.
  const ShapefileWriter* points_set() const { return m_points.get(); }

  // The main file of the Point set that Both writes beside path: "roads.shp" gives "roads_points.shp".
  static std::string points_set_path(const std::string& path);

 private:
  // A set of the one shape type given, never asked: the Point set of Both.
  ShapefileWriter(Services& services, std::int32_t shape_type) : m_services(services), m_fixed_type(shape_type) {}

  void reset_box();
  void write_point(const Entity& entity, std::int32_t vertex);
  void write_polyline(Entity& entity);
  WriteOutcome write_points(Entity& entity);
  void write_attributes(const Entity& entity);
  void widen(double x, double y);

  Services& m_services;
  std::string m_base;
  std::string m_prj;  // the projection file of the set
  std::int32_t m_shape_type = 0;
  std::int32_t m_fixed_type = 0;               // the shape type of a set never asked; 0: ask
  std::unique_ptr<ShapefileWriter> m_points;   // the Point set of Both
  detail::BinaryFile m_main;
  detail::BinaryFile m_index;
  std::vector<std::string> m_made;      // the main file and index set_filename made
  std::unique_ptr<DbfWriter> m_table;
  double m_xmin = 0, m_ymin = 0, m_xmax = 0, m_ymax = 0;
  std::int32_t m_record = 0;
  ArcExpander m_arcs{ArcStepping::Degrees};
  std::string m_bytes;                  // reused for every record
  std::vector<std::string> m_values;    // reused for every attribute record
};

}  // namespace quillon
