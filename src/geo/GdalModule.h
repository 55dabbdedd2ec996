#pragma once
// GdalModule: everything Quillon does through GDAL and PROJ (the GIS readers and writers, the
// vector drivers, coordinate systems, reprojection, the EPSG catalogue) lives in the shared module
// quillon-gdal.so, which a program loads the first time a run needs one of them. The programs and
// the engine libraries do not link GDAL, so a conversion between the exploration formats never
// pays for loading it and its libraries.
//
// The module exports one function, kGdalModuleEntry, which returns the module's one GdalModule.
// Nothing of GDAL crosses this interface: coordinate systems and point operations come as the
// small abstract classes below, readers and writers as the engine's own.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/CoordinateSystemCatalogue.h"

namespace quillon {

class Reader;
class Services;
class Writer;

// A coordinate system as the module holds it; made only by the module.
class SystemDefinition {
 public:
  virtual ~SystemDefinition() = default;
  virtual std::string wkt() const = 0;             // WKT2 (2019) on one line
  virtual std::string esri_wkt() const = 0;        // the ESRI dialect of WKT1 of a .prj
  virtual std::string name() const = 0;            // "WGS 84 / UTM zone 15N"; may be empty
  virtual std::string authority_code() const = 0;  // "EPSG:32615"; empty when none
  virtual bool geographic() const = 0;
  // The same system, whatever text each was made from; other comes from the same module.
  virtual bool same_as(const SystemDefinition& other) const = 0;
};

// The operation PROJ picks between two systems.
class PointTransform {
 public:
  virtual ~PointTransform() = default;
  // Moves count points in place; returns the index of the first that could not be moved (with
  // the reason in failure, when GDAL gave one), or count.
  virtual std::size_t transform(std::size_t count, double* x, double* y, std::string& failure) = 0;
};

// A vector driver of the GDAL the module runs with, and what it can do.
struct GdalDriverInfo {
  std::string name;                     // GDAL's short name, "GPKG", "MapInfo File"
  std::string long_name;                // "GeoPackage"
  std::vector<std::string> extensions;  // ".gpkg"; empty for drivers that name none
  bool opens = false;                   // reads data sets
  bool creates = false;                 // writes new ones
  bool several_layers = false;          // one data set holds several layers
  bool styles = false;                  // keeps each feature's OGR style string
};

class GdalModule {
 public:
  virtual ~GdalModule() = default;

  // The system a text names (anything OGRSpatialReference::SetFromUserInput takes); a text GDAL
  // cannot make a system of raises error 5 quoting it, with GDAL's reason.
  virtual std::shared_ptr<const SystemDefinition> read_system(const std::string& text) = 0;
  // The operation between two systems of this module; none raises error 5 naming both (by the
  // labels given).
  virtual std::unique_ptr<PointTransform> make_transform(const SystemDefinition& source, const std::string& source_label,
                                                         const SystemDefinition& target,
                                                         const std::string& target_label) = 0;
  // The EPSG systems of PROJ's database, as epsg_catalogue() says.
  virtual std::vector<CatalogueEntry> epsg_catalogue() = 0;

  // Every vector driver, in GDAL's order; the one of a name (any letter case), if GDAL has it.
  virtual std::vector<GdalDriverInfo> vector_drivers() = 0;
  virtual std::optional<GdalDriverInfo> find_vector_driver(const std::string& name) = 0;

  // The GIS reader (through the one driver named, or any that recognises the file when empty)
  // and writer (through the driver named, with GDAL's creation options for every layer).
  virtual std::unique_ptr<Reader> make_reader(Services& services, const std::string& driver) = 0;
  virtual std::unique_ptr<Writer> make_writer(Services& services, const std::string& driver,
                                              const std::vector<std::string>& layer_options) = 0;
};

// The name of the module's one exported function, of type GdalModuleEntry: given the interface
// version the program was built with, the module, or nullptr when it was built with another.
inline constexpr const char* kGdalModuleEntry = "quillon_gdal_module";
inline constexpr int kGdalModuleInterface = 1;
extern "C" {
using GdalModuleEntry = GdalModule* (*)(int interface_version);
}

// The module, loaded at the first call: from $QUILLON_GDAL_MODULE when set, else quillon-gdal.so
// beside the program (the build tree), else where `cmake --install` puts it relative to the
// program. A module that cannot be loaded raises error 50002 naming its path and the loader's
// reason; the next call tries again.
GdalModule& gdal_module();
// True once gdal_module() has given a module: something in this process needed GDAL.
bool gdal_module_loaded();
// Where gdal_module() loads the module from.
std::string gdal_module_path();
// Puts a module in place of the one gdal_module() would load (a program linked with the GDAL
// code itself, a test's stand-in); nullptr goes back to loading. Returns the one before.
GdalModule* set_gdal_module(GdalModule* module);

}  // namespace quillon
