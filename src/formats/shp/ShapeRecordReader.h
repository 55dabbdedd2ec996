#pragma once
// The byte layer of the Shapefile reader: index records, shape records and their checked fields.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/shp/BinaryFile.h"

namespace quillon::detail {

// The shape types of the Shapefile standard.
namespace shape {
inline constexpr std::int32_t Null = 0;
inline constexpr std::int32_t Point = 1;
inline constexpr std::int32_t PolyLine = 3;
inline constexpr std::int32_t Polygon = 5;
inline constexpr std::int32_t MultiPoint = 8;
inline constexpr std::int32_t PointZ = 11;
inline constexpr std::int32_t PolyLineZ = 13;
inline constexpr std::int32_t PolygonZ = 15;
inline constexpr std::int32_t MultiPointZ = 18;
inline constexpr std::int32_t PointM = 21;
inline constexpr std::int32_t PolyLineM = 23;
inline constexpr std::int32_t PolygonM = 25;
inline constexpr std::int32_t MultiPointM = 28;
inline constexpr std::int32_t MultiPatch = 31;
}  // namespace shape

// One shape record as read: the record header, the content and one further byte where present.
struct ShapeRecord {
  std::int32_t number = 0;  // 1-based, as the index numbers it
  std::int64_t offset = 0;  // of the record in the main file
  std::int32_t type = 0;
  std::string bytes;
};

// The parts and points of a PolyLine, Polygon, MultiPatch or their Z and M variants, checked
// against the record.
struct MultiPartLayout {
  std::int32_t parts = 0;
  std::int32_t points = 0;
  std::vector<std::int32_t> starts;  // part start indices, checked to rise within the points
  std::size_t points_at = 0;         // byte position of the first point
  std::size_t z_at = 0;              // of the first Z value, 0 when the type has none
};

class ShapeRecordReader {
 public:
  // Opens both files for reading.
  void open(const std::string& main_path, const std::string& index_path);
  void close();
  bool is_open() const { return m_main.is_open(); }

  // Number of index records: (index length - 100) / 8, rounded.
  std::int32_t num_points() const;
  // Reads index record `number` and the shape record it points to; false when fewer than 8 bytes
  // of the index are left there. A record that runs past the end of a main file cut short raises
  // error 62 naming the main file; an index entry that cannot be right for a whole main file
  // raises error 321 naming the index.
  bool read(std::int32_t number, ShapeRecord& record);
  // The whole records the main file holds after the one the index lists last, their headers
  // numbered on from it.
  std::int32_t records_past_index();
  const std::string& index_path() const { return m_index.path(); }

  // The point count and first point position of a MultiPoint (Z or M), checked against the
  // record; z_at is the position of the first Z value of a MultiPointZ, else 0.
  std::int32_t multi_point_count(const ShapeRecord& record, std::size_t& points_at, std::size_t& z_at) const;
  // The layout of a multi-part record, checked against the record.
  MultiPartLayout multi_part(const ShapeRecord& record) const;
  // Checks that the record holds `needed` bytes.
  void require(const ShapeRecord& record, std::size_t needed, const char* what) const;

  // Share of the main file read, 0 to 100.
  double progress() const;

 private:
  [[noreturn]] void bad_record(const ShapeRecord& record, const std::string& what) const;
  // True when the main file is shorter than its header says (or too short for a header).
  bool main_cut_short();

  BinaryFile m_main;
  BinaryFile m_index;
  std::string m_entry;  // the index record in hand
};

}  // namespace quillon::detail
