/*
 * Fills the registry in three passes: the formats of kNamed, then one catch-all entry that only
 * reads, then each GDAL vector driver that opens or creates. What GDAL has is asked while
 * registering, so the entries depend on the GDAL at hand. Each entry carries factories holding a
 * driver name; a reader or writer is built only when such a factory is called with the services.
 */
#include "formats/ogr/register_ogr.h"

#include "formats/ogr/GdalDrivers.h"
#include "formats/ogr/OgrReader.h"
#include "formats/ogr/OgrWriter.h"

namespace quillon {

namespace {

// The GIS formats the window lists, by short name.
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

// The factory keeps its own copies of the name and options and copies them into each writer, so it
// can be called repeatedly and outlives the arguments given here.
WriterFactory writer_for(std::string driver, std::vector<std::string> options) {
  return [driver = std::move(driver), options = std::move(options)](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<OgrWriter>(services, driver, options);
  };
}

ReaderFactory reader_for(std::string driver) {
  return [driver = std::move(driver)](Services& services) -> std::unique_ptr<Reader> {
    return std::make_unique<OgrReader>(services, driver);
  };
}

}  // namespace

void register_ogr_formats(FormatRegistry& registry) {
  const std::vector<std::string> read_options = {"--ogr-layer", "--layer-field", "--text-field"};
  const std::vector<std::string> write_options = {"--ogr-layers", "--curves"};
  // Reading options come before writing ones, and a format that does neither gets an empty list.
  auto options_of = [&](bool reads, bool writes) {
    std::vector<std::string> options;
    if (reads) options.insert(options.end(), read_options.begin(), read_options.end());
    if (writes) options.insert(options.end(), write_options.begin(), write_options.end());
    return options;
  };

  for (const NamedGisFormat& named : kNamed) {
    std::optional<GdalDriverInfo> driver = find_gdal_driver(named.driver);
    if ((!driver || !driver->creates) && named.fallback) driver = find_gdal_driver(named.fallback);
    // A format with no driver is left out of the registry altogether, not listed as unusable.
    if (!driver) continue;
    FormatInfo format;
    format.short_name = named.short_name;
    format.list_text = named.list_text;
    // The heading is the list text up to its last " (": "GeoPackage (*.gpkg)" gives "GeoPackage
    // Layer".
    format.layer_heading = std::string(named.list_text).substr(0, std::string(named.list_text).rfind(" (")) + " Layer";
    format.extensions = named.extensions;
    format.reads = named.reads;
    // Reading follows the table, but writing follows the driver found: one that cannot create
    // leaves the format for input only, with no writer factory.
    format.writes = driver->creates;
    format.window_input = format.reads;
    format.window_output = format.writes;
    format.writes_codes = true;
    format.options = options_of(format.reads, format.writes);
    if (format.reads) format.make_reader = reader_for({});
    if (format.writes)
      format.make_writer = writer_for(driver->name, named.layer_option ? std::vector<std::string>{named.layer_option}
                                                                       : std::vector<std::string>{});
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
  any.options = read_options;
  any.make_reader = reader_for({});
  registry.add(std::move(any));

  // These entries set neither extensions nor the two window flags, unlike the ones above.
  for (const GdalDriverInfo& driver : gdal_vector_drivers()) {
    if (!driver.opens && !driver.creates) continue;
    FormatInfo format;
    format.short_name = "ogr:" + driver.name;
    format.family = "ogr:DRIVER";
    format.list_text = driver.long_name + " through GDAL (ogr:" + driver.name + ")";
    format.layer_heading = driver.long_name + " through GDAL Layer";
    format.reads = driver.opens;
    format.writes = driver.creates;
    format.writes_codes = true;
    format.options = options_of(format.reads, format.writes);
    if (format.reads) format.make_reader = reader_for(driver.name);
    // No layer option is passed here, so "ogr:CSV" writes without the GEOMETRY=AS_WKT that "csv"
    // adds.
    if (format.writes) format.make_writer = writer_for(driver.name, {});
    registry.add(std::move(format));
  }
}

}  // namespace quillon
