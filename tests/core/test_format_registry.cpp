#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FormatRegistry.h"
#include "formats/register_all.h"

namespace quillon {
namespace {

// Produces no output and only stores its path, which is enough for tests that need a writer
// factory to attach.
class NullWriter : public Writer {
 public:
  void set_filename(const std::string& path) override { m_path = path; }
  const std::string& filename() const override { return m_path; }
  WriteOutcome write(Entity&) override { return WriteOutcome::written(1); }

 private:
  std::string m_path;
};

FormatRegistry all_formats() {
  FormatRegistry registry;
  register_all_formats(registry);
  return registry;
}

// Fills in just the names and a single extension. The other members keep their defaults, so a test
// sets any further ability it needs itself.
FormatInfo format(std::string short_name, std::string list_text, std::string extension) {
  FormatInfo f;
  f.short_name = std::move(short_name);
  f.list_text = std::move(list_text);
  f.extensions = {std::move(extension)};
  return f;
}

// Turns record pointers into their texts, so that a window list can be compared by content and
// order instead of by address.
std::vector<std::string> list_texts(const std::vector<const FormatInfo*>& formats) {
  std::vector<std::string> texts;
  for (const FormatInfo* f : formats) texts.push_back(f->list_text);
  return texts;
}

TEST(FormatRegistry, KnowsNoFormatUntilOneRegisters) {
  FormatRegistry registry;
  EXPECT_TRUE(registry.all().empty());
  EXPECT_EQ(registry.by_short_name("dxf"), nullptr);
  // Attaching a writer to an unknown short name reports false and creates no record. The same call
  // succeeds below once "xyz" has been added.
  EXPECT_FALSE(registry.set_writer("xyz", [](Services&) { return std::make_unique<NullWriter>(); }));
  EXPECT_EQ(registry.multiple_input_format(), nullptr);
  registry.add(format("xyz", "XYZ Points (*.xyz)", ".xyz"));
  EXPECT_TRUE(registry.set_writer("xyz", [](Services&) { return std::make_unique<NullWriter>(); }));
  ASSERT_EQ(registry.all().size(), 1u);
  EXPECT_TRUE(registry.by_short_name("xyz")->make_writer);
}

TEST(FormatRegistry, TheWindowListsFollowTheOrderOfRegistration) {
  const FormatRegistry registry = all_formats();
  // The comparison covers order as well as content, so registering a format in another position
  // changes what is expected here and in the output list below.
  EXPECT_EQ(list_texts(registry.window_inputs()),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "WinPICS Map Overlay (*.mol)", "Landmark ASCII File (*.asc)",
                                      "Geographix CDF File (*.cdf)", "Multiple Shapefile Input (*.shp)",
                                      "GeoPackage (*.gpkg)", "GeoJSON (*.geojson)",
                                      "Keyhole Markup Language (*.kml)", "FlatGeobuf (*.fgb)",
                                      "Geography Markup Language (*.gml)", "GIS Data Set through GDAL (*.*)"}));
  // The output list leaves out the formats that only read, such as the map overlay and the
  // multiple shapefile input, and adds the comma separated one, which only writes. The digitizer
  // format writes too but appears in neither window list.
  EXPECT_EQ(list_texts(registry.window_outputs()),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "Landmark ASCII File (*.asc)", "Geographix CDF File (*.cdf)",
                                      "GeoPackage (*.gpkg)", "GeoJSON (*.geojson)",
                                      "Keyhole Markup Language (*.kml)", "FlatGeobuf (*.fgb)",
                                      "Geography Markup Language (*.gml)", "Comma Separated Value (*.csv)"}));
}

TEST(FormatRegistry, EachFormatDeclaresWhatItDoes) {
  const FormatRegistry registry = all_formats();
  struct Expected {
    const char* short_name;
    const char* layer_heading;
    bool reads, writes, multiple_input, no_layers, writes_codes;
  } expected[] = {
      {"shp", "ESRI Shapefile Layer", true, true, false, false, true},
      {"dxf", "AutoCAD DXF File Layer", true, true, false, false, false},
      {"mol", "WinPICS Map Overlay Layer", true, false, false, false, false},
      {"asc", "Landmark ASCII File Layer", true, true, false, false, false},
      {"cdf", "Geographix CDF File Layer", true, true, false, false, true},
      {"multishp", "Multiple Shapefile Input Layer", true, false, true, false, false},
      {"grd", "T/R Digitizer Format Layer", false, true, false, true, false},
      {"gpkg", "GeoPackage Layer", true, true, false, false, true},
      {"geojson", "GeoJSON Layer", true, true, false, false, true},
      {"kml", "Keyhole Markup Language Layer", true, true, false, false, true},
      {"fgb", "FlatGeobuf Layer", true, true, false, false, true},
      {"gml", "Geography Markup Language Layer", true, true, false, false, true},
      {"csv", "Comma Separated Value Layer", false, true, false, false, true},
      {"ogr", "GIS Data Set through GDAL Layer", true, false, false, false, false},
  };
  // Then GDAL's drivers by name, each as "ogr:DRIVER" of the one family.
  ASSERT_EQ(registry.all().size(), std::size(expected));
  ASSERT_EQ(registry.families().size(), 1u);
  const FormatFamily& drivers = registry.families().front();
  EXPECT_EQ(drivers.name, "ogr:DRIVER");
  const std::vector<FormatInfo> members = drivers.members();
  ASSERT_FALSE(members.empty());
  for (const FormatInfo& f : members) {
    SCOPED_TRACE(f.short_name);
    EXPECT_EQ(f.family, "ogr:DRIVER");
    EXPECT_EQ(f.short_name.rfind("ogr:", 0), 0u);
    EXPECT_EQ(f.list_text, f.layer_heading.substr(0, f.layer_heading.size() - 5) + "(" + f.short_name + ")");
    EXPECT_TRUE(f.reads || f.writes);
    EXPECT_EQ(bool(f.make_reader), f.reads);
    EXPECT_EQ(bool(f.make_writer), f.writes);
    EXPECT_TRUE(f.extensions.empty()) << "named by --from and --to only";
    EXPECT_FALSE(f.window_input || f.window_output);
  }
  // A member is found by its name in any letter case, and is the same record each time.
  const FormatInfo* gpkg = registry.find("ogr:GPKG");
  ASSERT_TRUE(gpkg);
  EXPECT_EQ(gpkg->short_name, "ogr:GPKG");
  EXPECT_EQ(registry.family_member("OGR:gpkg"), gpkg);
  EXPECT_EQ(registry.family_member("ogr:Nope"), nullptr);
  EXPECT_EQ(registry.family_member("ogr:"), nullptr);
  std::size_t i = 0;
  for (const Expected& e : expected) {
    const FormatInfo& f = registry.all()[i++];
    SCOPED_TRACE(e.short_name);
    EXPECT_EQ(f.short_name, e.short_name);
    EXPECT_EQ(f.layer_heading, e.layer_heading);
    // The heading is the list text without its "(*.ext)".
    EXPECT_EQ(f.list_text, f.layer_heading.substr(0, f.layer_heading.size() - 5) + "(*" + f.extensions.front() + ")");
    EXPECT_EQ(f.reads, e.reads);
    EXPECT_EQ(f.writes, e.writes);
    EXPECT_EQ(bool(f.make_reader), e.reads);
    EXPECT_EQ(bool(f.make_writer), e.writes);
    EXPECT_EQ(f.multiple_input, e.multiple_input);
    EXPECT_EQ(f.no_layers, e.no_layers);
    EXPECT_EQ(f.writes_codes, e.writes_codes);
  }
  EXPECT_EQ(registry.by_short_name("grd")->required_option, "--tr-table");
  EXPECT_TRUE(registry.by_short_name("cdf")->make_reader_with_tables);
}

TEST(FormatRegistry, RegisteringAgainReplacesTheRecordInItsPlace) {
  FormatRegistry registry;
  registry.add(format("one", "One (*.one)", ".one"));
  registry.add(format("two", "Two (*.two)", ".two"));
  // Taken before the record is replaced and before the registry grows, so the checks below show
  // that the pointer survives both.
  const FormatInfo* first = registry.by_short_name("one");
  FormatInfo again = format("one", "One again (*.one)", ".one");
  again.window_input = true;
  registry.add(again);
  // Fifty additions would make a container that relocates its elements move them, leaving the
  // pointer above dangling. Registering "one" again added no record, so the total is 2 + 50 = 52.
  for (int i = 0; i < 50; ++i) registry.add(format("f" + std::to_string(i), "F (*.f)", ".f"));
  ASSERT_EQ(registry.all().size(), 52u);
  EXPECT_EQ(&registry.all().front(), first);  // records never move: a run holds pointers to them
  EXPECT_EQ(first->list_text, "One again (*.one)");
  // Only the replacement record set window_input, so it alone is listed, and at the same address
  // as before.
  EXPECT_EQ(registry.window_inputs(), (std::vector<const FormatInfo*>{first}));
}

TEST(FormatRegistry, ListTextsCompareExactly) {
  const FormatRegistry registry = all_formats();
  EXPECT_EQ(registry.by_list_text("AutoCAD DXF File (*.dxf)")->short_name, "dxf");
  EXPECT_EQ(registry.by_list_text("autocad dxf file (*.dxf)"), nullptr);
  EXPECT_EQ(registry.by_list_text("AutoCAD DXF File (*.dxf) "), nullptr);
  // find() accepts a short name as well as a list text, and both must match in case: "ASC" finds
  // nothing.
  EXPECT_EQ(registry.find("asc"), registry.by_list_text("Landmark ASCII File (*.asc)"));
  EXPECT_EQ(registry.find("Landmark ASCII File (*.asc)")->short_name, "asc");
  EXPECT_EQ(registry.find("ASC"), nullptr);
}

TEST(FormatRegistry, ExtensionsFindOnlyFormatsThatCan) {
  FormatRegistry registry;
  registry.add(format("asc", "Landmark ASCII File (*.asc)", ".asc"));
  // The second argument asks for a format that can write when true and for one that can read when
  // false. The extension itself is compared without regard to case.
  EXPECT_EQ(registry.by_path_extension("/maps/field.ASC", true), nullptr);  // no writer yet
  registry.set_writer("asc", [](Services&) { return std::make_unique<NullWriter>(); });
  EXPECT_EQ(registry.by_path_extension("/maps/field.ASC", true)->short_name, "asc");
  EXPECT_EQ(registry.by_path_extension("/maps/field.asc", false), nullptr);  // no reader
  // Only the file name's own extension counts, not a dot in a directory name.
  EXPECT_EQ(registry.by_path_extension("/maps.asc/field", true), nullptr);
}

TEST(FormatRegistry, OneFileOfAMultipleSelectionIsReadByItsSingleFileFormat) {
  const FormatRegistry registry = all_formats();
  const FormatInfo* multiple = registry.multiple_input_format();
  ASSERT_NE(multiple, nullptr);
  EXPECT_EQ(multiple->short_name, "multishp");
  // A multiple selection is split into single files, and each of them needs the format that reads
  // one file.
  EXPECT_EQ(registry.single_input_for(*multiple), registry.by_short_name("shp"));
  // Both shp and multishp carry the extension .shp, and a path must lead to the single-file
  // format.
  EXPECT_EQ(registry.by_path_extension("a.SHP", false), registry.by_short_name("shp"));
}

}  // namespace
}  // namespace quillon
