// The GDAL module: asked for only by what needs GDAL (a GIS format, a coordinate system to read,
// a .prj a writer looks at), loaded from beside the program, and a clear error naming it when it
// cannot be loaded, while every other conversion goes on as before.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "cli/CommandLine.h"
#include "core/FormatRegistry.h"
#include "formats/ogr/GdalModuleCode.h"
#include "formats/register_all.h"
#include "geo/CoordinateSystem.h"
#include "geo/CoordinateSystemCatalogue.h"
#include "support/GdalModuleSupport.h"
#include "support/TestSupport.h"
#include "util/Error.h"

namespace quillon::test {
namespace {

// A Shapefile's .prj as ArcGIS writes it: WGS 84 / UTM zone 15N.
constexpr const char* kUtm15Prj =
    "PROJCS[\"WGS_1984_UTM_Zone_15N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
    "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-93.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
    "UNIT[\"Meter\",1.0]]";

struct CliRun {
  int code;
  std::string out, err;
};

// quillon-cli in-process with every format of this build, in dir.
CliRun run_cli(const TempDir& dir, std::vector<std::string> args) {
  FormatRegistry registry;
  register_all_formats(registry);
  std::ostringstream out, err;
  std::atomic<bool> cancel{false};
  const cli::CliContext context{out, err, false, cancel, dir.file("config")};
  args.insert(args.begin(), "quillon-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  const int code = cli::run_command_line(static_cast<int>(argv.size()), argv.data(), registry, context);
  return {code, out.str(), err.str()};
}

// The inputs of the cases in dir: a DXF, a Shapefile set with its .prj and one without, the
// example ASCII map and the code tables.
struct Inputs {
  std::string dxf, shp_with_prj, shp, asc, cdf_map, lngsl;
};

Inputs make_inputs(const TempDir& dir) {
  Inputs in;
  in.dxf = dir.write("map.dxf", read_file_bytes(existing_file(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf")));
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const std::string bytes = read_file_bytes(existing_file(std::string(QUILLON_FIXTURES_DIR "/shp/polyline") + ext));
    dir.write(std::string("placed") + ext, bytes);
    dir.write(std::string("bare") + ext, bytes);
  }
  dir.write("placed.prj", kUtm15Prj);
  in.shp_with_prj = dir.file("placed.shp");
  in.shp = dir.file("bare.shp");
  in.asc = dir.write("field.asc", read_file_bytes(existing_file(QUILLON_SOURCE_DIR "/examples/field.asc")));
  in.cdf_map = existing_file(QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP");
  in.lngsl = existing_file(QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT");
  return in;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
};

// The conversions that need no GDAL, in an order in which each finds its input.
std::vector<Case> runs_without_gdal(const TempDir& dir, const Inputs& in) {
  return {
      {"dxf to shp", {"convert", in.dxf, dir.file("from_dxf.shp"), "--shape-type", "polyline", "--match", "none"}},
      {"shp to dxf", {"convert", in.shp, dir.file("from_shp.dxf"), "--match", "none"}},
      {"shp with a .prj to dxf", {"convert", in.shp_with_prj, dir.file("placed.dxf"), "--match", "none"}},
      {"shp with a .prj to asc", {"convert", in.shp_with_prj, dir.file("placed.asc"), "--match", "none"}},
      {"shp to shp", {"convert", in.shp, dir.file("copy.shp"), "--match", "none"}},
      {"info of a shp with a .prj", {"info", in.shp_with_prj, "--json"}},
      {"asc to cdf",
       {"convert", in.asc, dir.file("field.cdf"), "--points", "ignore", "--cdf-map", in.cdf_map, "--lngsl", in.lngsl,
        "--match", "none"}},
      {"cdf to asc",
       {"convert", dir.file("field.cdf"), dir.file("back.asc"), "--cdf-map", in.cdf_map, "--lngsl", in.lngsl, "--match",
        "none"}},
      {"dxf to dxf", {"convert", in.dxf, dir.file("again.dxf"), "--match", "none"}},
      {"help of convert", {"convert", "--help"}},
  };
}

TEST(GdalModule, ConversionsOfOurOwnFormatsNeverAskForIt) {
  TempDir dir;
  const Inputs in = make_inputs(dir);
  CountingModule counting(gdal_module_code());
  const ModuleInPlace in_place(&counting);
  for (const Case& c : runs_without_gdal(dir, in)) {
    SCOPED_TRACE(c.name);
    const CliRun r = run_cli(dir, c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(counting.total(), 0);
  }
  // The .prj was not read, and a Shapefile output of an input without one gets none.
  EXPECT_FALSE(std::filesystem::exists(dir.file("copy.prj")));
}

TEST(GdalModule, WhatNeedsGdalAsksForItThen) {
  TempDir dir;
  const Inputs in = make_inputs(dir);
  struct Needing {
    const char* name;
    std::vector<std::string> args;
    const char* asked;  // one call it makes
  } const cases[] = {
      // The Shapefile writer writes the input's .prj as GDAL exports it.
      {"shp with a .prj to shp", {"convert", in.shp_with_prj, dir.file("placed_copy.shp"), "--match", "none"}, "read_system"},
      {"a source system given", {"convert", in.dxf, dir.file("given.dxf"), "--s-crs", "EPSG:32615"}, "read_system"},
      {"reprojected", {"convert", in.shp_with_prj, dir.file("moved.asc"), "--t-crs", "EPSG:4326", "--match", "none"},
       "make_transform"},
      {"a GIS output", {"convert", in.dxf, dir.file("map.gpkg"), "--match", "none"}, "make_writer"},
      {"a GIS input", {"info", dir.file("map.gpkg")}, "make_reader"},
      {"a driver by name", {"convert", in.asc, dir.file("field.tab"), "--to", "ogr:MapInfo File", "--match", "none"},
       "find_vector_driver"},
      {"the list of formats", {"formats"}, "vector_drivers"},
  };
  for (const Needing& c : cases) {
    SCOPED_TRACE(c.name);
    CountingModule counting(gdal_module_code());
    const ModuleInPlace in_place(&counting);
    const CliRun r = run_cli(dir, c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_GT(counting.calls[c.asked], 0);
  }
  EXPECT_EQ(read_file_bytes(dir.file("placed_copy.prj")), CoordinateSystem::from_text(kUtm15Prj).esri_wkt());
}

// The GDAL of the module with some drivers taken away or unable to create; it records the driver
// each writer is made with.
class ShrunkenGdal : public CountingModule {
 public:
  ShrunkenGdal(std::vector<std::string> missing, std::vector<std::string> read_only)
      : CountingModule(gdal_module_code()), m_missing(std::move(missing)), m_read_only(std::move(read_only)) {}
  std::vector<std::string> writers;

  std::optional<GdalDriverInfo> find_vector_driver(const std::string& name) override {
    for (const std::string& gone : m_missing)
      if (gone == name) return std::nullopt;
    std::optional<GdalDriverInfo> driver = CountingModule::find_vector_driver(name);
    for (const std::string& reading : m_read_only)
      if (driver && reading == name) driver->creates = false;
    return driver;
  }
  std::unique_ptr<Writer> make_writer(Services& services, const std::string& driver,
                                      const std::vector<std::string>& layer_options) override {
    writers.push_back(driver);
    return CountingModule::make_writer(services, driver, layer_options);
  }

 private:
  std::vector<std::string> m_missing, m_read_only;
};

// The named GIS formats register without GDAL and choose their driver when the writer is made:
// KML through LIBKML, else through the older KML driver; a driver GDAL lacks goes to the writer,
// which says so when it is given its file.
TEST(GdalModule, TheNamedFormatsChooseTheirDriverWhenTheWriterIsMade) {
  struct Choice {
    const char* name;
    const char* format;
    std::vector<std::string> missing, read_only;
    const char* driver;
  } const cases[] = {
      {"every driver there", "kml", {}, {}, "LIBKML"},
      {"no LIBKML", "kml", {"LIBKML"}, {}, "KML"},
      {"a LIBKML that cannot create", "kml", {}, {"LIBKML"}, "KML"},
      {"neither", "kml", {"LIBKML", "KML"}, {}, "LIBKML"},
      {"GeoPackage", "gpkg", {}, {}, "GPKG"},
      {"no GeoPackage", "gpkg", {"GPKG"}, {}, "GPKG"},
      {"CSV", "csv", {}, {}, "CSV"},
  };
  FormatRegistry registry;
  register_all_formats(registry);
  ScriptedServices services;
  for (const Choice& c : cases) {
    SCOPED_TRACE(c.name);
    ShrunkenGdal gdal(c.missing, c.read_only);
    const ModuleInPlace in_place(&gdal);
    const FormatInfo* format = registry.by_short_name(c.format);
    ASSERT_TRUE(format && format->make_writer);
    EXPECT_TRUE(format->writes && format->window_output);
    EXPECT_TRUE(format->make_writer(services));
    EXPECT_EQ(gdal.writers, std::vector<std::string>{c.driver});
  }
}

TEST(GdalModule, TheModuleBesideTheProgramLoadsAndAnswers) {
  const ModuleFromPath beside_the_program("");
  EXPECT_EQ(gdal_module_path(), QUILLON_BIN_DIR "/quillon-gdal.so");
  GdalModule& loaded = gdal_module();
  EXPECT_NE(&loaded, &gdal_module_code()) << "the suite's own GDAL code answered, not the module";
  EXPECT_EQ(&gdal_module(), &loaded);
  EXPECT_TRUE(gdal_module_loaded());
  EXPECT_EQ(loaded.read_system("EPSG:4326")->authority_code(), "EPSG:4326");
  const std::optional<GdalDriverInfo> gpkg = loaded.find_vector_driver("gpkg");
  ASSERT_TRUE(gpkg);
  EXPECT_EQ(gpkg->name, "GPKG");
  EXPECT_TRUE(gpkg->creates && gpkg->several_layers);
  // Errors raised inside the module are ours, caught as such.
  try {
    loaded.read_system("no such system");
    ADD_FAILURE() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::InvalidArgument);
    EXPECT_NE(e.description().find("unknown coordinate system \"no such system\""), std::string::npos) << e.what();
  }
}

TEST(GdalModule, AModuleThatCannotBeLoadedIsAnErrorNamingItsPathAndWhy) {
  TempDir dir;
  struct Unloadable {
    const char* name;
    std::string path;
    const char* reason;
  } const cases[] = {
      {"missing", dir.file("nowhere/quillon-gdal.so"), "cannot open shared object file: No such file or directory"},
      {"not a library", dir.write("quillon-gdal.so", std::string(200, 'x')), "invalid ELF header"},
  };
  for (const Unloadable& c : cases) {
    SCOPED_TRACE(c.name);
    const ModuleFromPath unloadable(c.path);
    EXPECT_EQ(gdal_module_path(), c.path);
    // Whatever asks first gets the error: a system to read, a GIS writer, the catalogue.
    FormatRegistry registry;
    register_all_formats(registry);
    ScriptedServices services;
    for (const auto& ask : std::vector<std::function<void()>>{
             [] { CoordinateSystem::from_text("EPSG:4326"); },
             [] { CoordinateSystem::read_when_asked("EPSG:4326").known(); },
             [&] { registry.by_short_name("gpkg")->make_writer(services); },
             [&] { registry.by_short_name("ogr")->make_reader(services); },
             [&] { registry.family_member("ogr:GPKG"); },
             [] { epsg_catalogue(); },
         }) {
      try {
        ask();
        ADD_FAILURE() << "no error";
      } catch (const QuillonError& e) {
        EXPECT_EQ(e.number(), err::NoFormatHandler);
        EXPECT_EQ(e.where().file, c.path);
        EXPECT_NE(e.description().find("the GDAL module, which GIS formats and coordinate systems need, cannot be "
                                       "loaded: "),
                  std::string::npos)
            << e.what();
        EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind(c.path + ": ", 0), 0u) << e.what();
      }
    }
    // The next call tries again: with the module there, systems read.
    ::setenv("QUILLON_GDAL_MODULE", QUILLON_BIN_DIR "/quillon-gdal.so", 1);
    EXPECT_EQ(CoordinateSystem::from_text("EPSG:4326").authority_code(), "EPSG:4326");
    EXPECT_NE(&gdal_module(), &gdal_module_code());
  }
}

TEST(GdalModule, WithoutItEveryOtherConversionRunsAsBefore) {
  TempDir dir;
  const Inputs in = make_inputs(dir);
  const ModuleFromPath unloadable(dir.file("nowhere/quillon-gdal.so"));
  for (const Case& c : runs_without_gdal(dir, in)) {
    SCOPED_TRACE(c.name);
    const CliRun r = run_cli(dir, c.args);
    EXPECT_EQ(r.code, 0) << r.err;
  }
  // A GIS output fails before anything is made, naming the module.
  const CliRun gis = run_cli(dir, {"convert", in.dxf, dir.file("map.gpkg")});
  EXPECT_EQ(gis.code, 1);
  EXPECT_NE(gis.err.find("quillon-cli: " + dir.file("nowhere/quillon-gdal.so") + ": the GDAL module"), std::string::npos)
      << gis.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("map.gpkg")));
}

}  // namespace
}  // namespace quillon::test
