#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/FormatRegistry.h"

namespace quillon {
namespace {

class NullWriter : public Writer {
 public:
  void set_filename(const std::string& path) override { m_path = path; }
  const std::string& filename() const override { return m_path; }
  WriteOutcome write(Entity&) override { return WriteOutcome::written(1); }

 private:
  std::string m_path;
};

TEST(FormatRegistry, TheWindowListsInTheirOrder) {
  const FormatRegistry registry;
  EXPECT_EQ(registry.window_input_list(),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "WinPICS Map Overlay (*.mol)", "Landmark ASCII File (*.asc)",
                                      "Geographix CDF File (*.cdf)", "Multiple Shapefile Input (*.shp)"}));
  EXPECT_EQ(registry.window_output_list(),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "Landmark ASCII File (*.asc)", "Geographix CDF File (*.cdf)"}));
  const FormatInfo* grd = registry.by_list_text("T/R Digitizer Format (*.grd)");
  ASSERT_NE(grd, nullptr);
  EXPECT_TRUE(grd->no_layers);
  EXPECT_TRUE(registry.by_short_name("multishp")->multiple_input);
}

TEST(FormatRegistry, ListTextsCompareExactly) {
  const FormatRegistry registry;
  EXPECT_EQ(registry.by_list_text("AutoCAD DXF File (*.dxf)")->short_name, "dxf");
  EXPECT_EQ(registry.by_list_text("autocad dxf file (*.dxf)"), nullptr);
  EXPECT_EQ(registry.by_list_text("AutoCAD DXF File (*.dxf) "), nullptr);
  EXPECT_EQ(registry.find("asc"), registry.by_list_text("Landmark ASCII File (*.asc)"));
  EXPECT_EQ(registry.find("Landmark ASCII File (*.asc)")->short_name, "asc");
  EXPECT_EQ(registry.find("ASC"), nullptr);
}

TEST(FormatRegistry, ExtensionsFindOnlyRegisteredFormats) {
  FormatRegistry registry;
  EXPECT_EQ(registry.by_path_extension("/maps/field.ASC", true), nullptr);  // no writer yet
  registry.register_writer("asc", [](Services&) { return std::make_unique<NullWriter>(); });
  EXPECT_EQ(registry.by_path_extension("/maps/field.ASC", true)->short_name, "asc");
  EXPECT_EQ(registry.by_path_extension("/maps/field.asc", false), nullptr);  // no reader
  EXPECT_EQ(registry.by_path_extension("/maps.asc/field", true), nullptr);
  EXPECT_THROW(registry.register_writer("xyz", [](Services&) { return std::make_unique<NullWriter>(); }),
               std::logic_error);
}

}  // namespace
}  // namespace quillon
