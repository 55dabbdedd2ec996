// A run never writes over a file it reads: not the input itself, and not a side file of either
// (a Shapefile's index and table, a CDF output's ".pts").
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"

using namespace quillon;
namespace fs = std::filesystem;

namespace {

struct Fixture {
  test::TempDir dir;
  test::ScriptedServices services;
  RunHooks hooks;
  FormatRegistry registry;
  Fixture() { register_all_formats(registry); }

  RunSummary convert(const std::string& in, const std::string& out, const char* from, const char* to) {
    ConversionRun run(services, hooks);
    return run.run({in, out, registry.by_short_name(from), registry.by_short_name(to), {}});
  }
};

const char* kMap =
    "LINE, , , , ,RED\r\nXY, 1000.5, 2000.25\r\nXY, 1001, 2002\r\n"
    "TEXT,'Well A',100,200,10,,45,LB,,BLACK\r\n";

}  // namespace

TEST(OutputOverInput, ShapefileSetInAnotherCaseIsANewSetBesideTheInput) {
  Fixture f;
  const std::string asc = f.dir.write("map.asc", kMap);
  ASSERT_TRUE(f.convert(asc, f.dir.file("map.shp"), "asc", "shp").checks_passed);
  const std::string shp = test::read_file_bytes(f.dir.file("map.shp"));
  const std::string shx = test::read_file_bytes(f.dir.file("map.shx"));
  const std::string dbf = test::read_file_bytes(f.dir.file("map.dbf"));

  const RunSummary second = f.convert(f.dir.file("map.shp"), f.dir.file("map.SHP"), "shp", "shp");
  EXPECT_TRUE(second.checks_passed);
  EXPECT_EQ(test::read_file_bytes(f.dir.file("map.shp")), shp);
  EXPECT_EQ(test::read_file_bytes(f.dir.file("map.shx")), shx);
  EXPECT_EQ(test::read_file_bytes(f.dir.file("map.dbf")), dbf);
  EXPECT_TRUE(fs::exists(f.dir.file("map.SHX")));
  EXPECT_TRUE(fs::exists(f.dir.file("map.DBF")));
  EXPECT_EQ(test::read_file_bytes(f.dir.file("map.SHP")).size(), shp.size());
}

TEST(OutputOverInput, WriterFilesThatAreInputFilesAreRefused) {
  struct Case {
    const char* input_name;
    const char* from;
    const char* output_name;
    const char* to;
  };
  // Each output names no input file itself, but one of the files its writer makes is read.
  const Case cases[] = {
      {"map.shp", "shp", "map", "shp"},       // "map" writes map.shp, map.shx, map.dbf
      {"map.shp", "shp", "map.dat", "shp"},   // likewise
      {"map.dbf", "asc", "map.shp", "shp"},   // the table of the new set is the input
      {"map.pts", "asc", "map.cdf", "cdf"},   // the point file of the CDF output
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input_name) + " -> " + c.output_name);
    Fixture f;
    const std::string asc = f.dir.write("source.asc", kMap);
    if (std::string(c.from) == "shp") {
      ASSERT_TRUE(f.convert(asc, f.dir.file(c.input_name), "asc", "shp").checks_passed);
    } else {
      f.dir.write(c.input_name, kMap);
    }
    const std::string before = test::read_file_bytes(f.dir.file(c.input_name));
    f.services.messages.clear();
    f.services.beeps = 0;
    const RunSummary summary = f.convert(f.dir.file(c.input_name), f.dir.file(c.output_name), c.from, c.to);
    EXPECT_FALSE(summary.checks_passed);
    ASSERT_EQ(f.services.messages.size(), 1u);
    EXPECT_EQ(f.services.messages[0].title, "Error");
    EXPECT_EQ(f.services.messages[0].text, "Input and Output files can not be the same");
    EXPECT_EQ(f.services.beeps, 0);
    EXPECT_EQ(test::read_file_bytes(f.dir.file(c.input_name)), before);
  }
}
