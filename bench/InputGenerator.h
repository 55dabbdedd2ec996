#pragma once
// Deterministic map inputs for the conversion benchmarks: one DXF R12 drawing, one poly_line
// Shapefile set, one Landmark ASCII file and one CDF file with its two tables, each of about the
// size asked for, with projected coordinates (UTM eastings near 500,000, northings near 6,000,000).
#include <cstdint>
#include <string>

namespace quillon::bench {

class InputGenerator {
 public:
  // folder: where the files go; bytes: the approximate size of each input.
  InputGenerator(std::string folder, std::uint64_t bytes);

  // map.dxf; returns the bytes written.
  std::uint64_t write_dxf();
  // map.shp, map.shx, map.dbf (LAYER, NAME and CODE character fields); returns all their bytes.
  std::uint64_t write_shapefile();
  // map.asc: LINE and POLYGON blocks and TEXT lines with colour names as layers.
  std::uint64_t write_ascii();
  // map.cdf with the tables it names: $CDF.MAP and $LNGSL.DAT.
  std::uint64_t write_cdf();

 private:
  std::string path(const char* name) const { return m_folder + "/" + name; }

  std::string m_folder;
  std::uint64_t m_bytes;
};

}  // namespace quillon::bench
