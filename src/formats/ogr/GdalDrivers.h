#pragma once
// The vector drivers of the GDAL this program runs with, and what each can do.
#include <optional>
#include <string>
#include <vector>

namespace quillon {

struct GdalDriverInfo {
  std::string name;                     // GDAL's short name, "GPKG", "MapInfo File"
  std::string long_name;                // "GeoPackage"
  std::vector<std::string> extensions;  // ".gpkg"; empty for drivers that name none
  bool opens = false;                   // reads data sets
  bool creates = false;                 // writes new ones
  bool several_layers = false;          // one data set holds several layers
  bool styles = false;                  // keeps each feature's OGR style string
};

// Registers GDAL's drivers once for the whole program.
void register_gdal_drivers();

// Every vector driver, in GDAL's order.
std::vector<GdalDriverInfo> gdal_vector_drivers();

// The vector driver of that name (any letter case); nullopt when this GDAL has none.
std::optional<GdalDriverInfo> find_gdal_driver(const std::string& name);

}  // namespace quillon
