#include "formats/ogr/register_ogr.h"

#include "geo/GdalModule.h"
#include "util/Paths.h"

namespace quillon {

namespace {

// The GIS formats the window lists, by short name. They register from this table alone, so that
// registering loads no GDAL: the driver is chosen when the writer is made.
struct NamedGisFormat {
  const char* short_name;
  const char* list_text;
  std::vector<std::string> extensions;
  const char* driver;      // the first of these GDAL has writes them
  // Tried when the driver above is missing or cannot create files; null where there is no second
  // choice.
  const char* fallback;
  bool reads;              // CSV is read through "ogr" only: most CSV files hold no geometry
  // One creation option given to the writer for its layers, or null for none.
  const char* layer_option;
};
const NamedGisFormat kNamed[] = {
    {"gpkg", "GeoPackage (*.gpkg)", {".gpkg"}, "GPKG", nullptr, true, nullptr},
    {"geojson", "GeoJSON (*.geojson)", {".geojson", ".json"}, "GeoJSON", nullptr, true, nullptr},
    // LIBKML keeps styles and folders both ways; the older KML driver where it is missing.
    {"kml", "Keyhole Markup Language (*.kml)", {".kml"}, "LIBKML", "KML", true, nullptr},
    {"fgb", "FlatGeobuf (*.fgb)", {".fgb"}, "FlatGeobuf", nullptr, true, nullptr},
    {"gml", "Geography Markup Language (*.gml)", {".gml"}, "GML", nullptr, true, nullptr},
    {"csv", "Comma Separated Value (*.csv)", {".csv"}, "CSV", nullptr, false, "GEOMETRY=AS_WKT"},
};

constexpr const char* kFamilyPrefix = "ogr:";

const std::vector<std::string> kReadOptions = {"--ogr-layer", "--layer-field", "--text-field"};
const std::vector<std::string> kWriteOptions = {"--ogr-layers", "--curves"};

std::vector<std::string> options_of(bool reads, bool writes) {
  std::vector<std::string> options;
  if (reads) options.insert(options.end(), kReadOptions.begin(), kReadOptions.end());
  if (writes) options.insert(options.end(), kWriteOptions.begin(), kWriteOptions.end());
  return options;
}

// The driver that writes a named format: the first one GDAL has that creates files, else the
// first one it has at all, else the first named (the writer then says GDAL lacks it).
std::string writing_driver(const NamedGisFormat& named) {
  GdalModule& gdal = gdal_module();
  std::optional<GdalDriverInfo> driver = gdal.find_vector_driver(named.driver);
  if ((!driver || !driver->creates) && named.fallback)
    if (std::optional<GdalDriverInfo> fallback = gdal.find_vector_driver(named.fallback))
      if (!driver || fallback->creates) driver = fallback;
  return driver ? driver->name : named.driver;
}

WriterFactory named_writer(const NamedGisFormat& named) {
  return [&named](Services& services) -> std::unique_ptr<Writer> {
    const std::vector<std::string> options =
        named.layer_option ? std::vector<std::string>{named.layer_option} : std::vector<std::string>{};
    return gdal_module().make_writer(services, writing_driver(named), options);
  };
}

WriterFactory writer_for(std::string driver) {
  return [driver = std::move(driver)](Services& services) -> std::unique_ptr<Writer> {
    return gdal_module().make_writer(services, driver, {});
  };
}

ReaderFactory reader_for(std::string driver) {
  return [driver = std::move(driver)](Services& services) -> std::unique_ptr<Reader> {
    return gdal_module().make_reader(services, driver);
  };
}

// A vector driver as the format "ogr:DRIVER"; nullopt for one that neither reads nor writes.
std::optional<FormatInfo> driver_format(const GdalDriverInfo& driver) {
  if (!driver.opens && !driver.creates) return std::nullopt;
  FormatInfo format;
  format.short_name = kFamilyPrefix + driver.name;
  format.family = "ogr:DRIVER";
  format.list_text = driver.long_name + " through GDAL (ogr:" + driver.name + ")";
  format.layer_heading = driver.long_name + " through GDAL Layer";
  format.reads = driver.opens;
  format.writes = driver.creates;
  format.writes_codes = true;
  format.options = options_of(format.reads, format.writes);
  if (format.reads) format.make_reader = reader_for(driver.name);
  if (format.writes) format.make_writer = writer_for(driver.name);
  return format;
}

}  // namespace

void register_ogr_formats(FormatRegistry& registry) {
  for (const NamedGisFormat& named : kNamed) {
    FormatInfo format;
    format.short_name = named.short_name;
    format.list_text = named.list_text;
    format.layer_heading = std::string(named.list_text).substr(0, std::string(named.list_text).rfind(" (")) + " Layer";
    format.extensions = named.extensions;
    format.reads = named.reads;
    format.writes = true;
    format.window_input = format.reads;
    format.window_output = format.writes;
    format.writes_codes = true;
    format.options = options_of(format.reads, format.writes);
    if (format.reads) format.make_reader = reader_for({});
    format.make_writer = named_writer(named);
    registry.add(std::move(format));
  }

  FormatInfo any;
  any.short_name = "ogr";
  any.list_text = "GIS Data Set through GDAL (*.*)";
  any.layer_heading = "GIS Data Set through GDAL Layer";
  // "*.*" is the window's filter: GDAL reads far more than one extension can say. MapInfo tables
  // have no format of their own here, so their extension names this one.
  any.extensions = {".*", ".tab"};
  any.reads = true;
  any.window_input = true;
  any.options = kReadOptions;
  any.make_reader = reader_for({});
  registry.add(std::move(any));

  // Every vector driver by its name, known once GDAL is loaded.
  FormatFamily drivers;
  drivers.name = "ogr:DRIVER";
  drivers.prefix = kFamilyPrefix;
  drivers.reads = drivers.writes = true;
  drivers.options = options_of(true, true);
  drivers.members = [] {
    std::vector<FormatInfo> formats;
    for (const GdalDriverInfo& driver : gdal_module().vector_drivers())
      if (std::optional<FormatInfo> format = driver_format(driver)) formats.push_back(std::move(*format));
    return formats;
  };
  drivers.member = [](const std::string& name) -> std::optional<FormatInfo> {
    const std::optional<GdalDriverInfo> driver = gdal_module().find_vector_driver(name.substr(std::string(kFamilyPrefix).size()));
    return driver ? driver_format(*driver) : std::nullopt;
  };
  registry.add_family(std::move(drivers));
}

}  // namespace quillon
