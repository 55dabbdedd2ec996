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
  void WriteEntity(tEntity&) override {}

 private:
  std::string m_path;
};

TEST(FormatRegistry, TheWindowListsInTheirOrder) {
  const FormatRegistry registry;
  EXPECT_EQ(registry.WindowInputList(),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "WinPICS Map Overlay (*.mol)", "Landmark ASCII File (*.asc)",
                                      "Geographix CDF File (*.cdf)", "Multiple Shapefile Input (*.shp)"}));
  EXPECT_EQ(registry.WindowOutputList(),
            (std::vector<std::string>{"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)",
                                      "Landmark ASCII File (*.asc)", "Geographix CDF File (*.cdf)"}));
  const FormatInfo* grd = registry.ByListText("T/R Digitizer Format (*.grd)");
  ASSERT_NE(grd, nullptr);
  EXPECT_TRUE(grd->no_layers);
  EXPECT_TRUE(registry.ByShortName("multishp")->multiple_input);
}

TEST(FormatRegistry, ListTextsCompareExactly) {
  const FormatRegistry registry;
  EXPECT_EQ(registry.ByListText("AutoCAD DXF File (*.dxf)")->short_name, "dxf");
  EXPECT_EQ(registry.ByListText("autocad dxf file (*.dxf)"), nullptr);
  EXPECT_EQ(registry.ByListText("AutoCAD DXF File (*.dxf) "), nullptr);
  EXPECT_EQ(registry.Find("asc"), registry.ByListText("Landmark ASCII File (*.asc)"));
  EXPECT_EQ(registry.Find("Landmark ASCII File (*.asc)")->short_name, "asc");
  EXPECT_EQ(registry.Find("ASC"), nullptr);
}

TEST(FormatRegistry, ExtensionsFindOnlyRegisteredFormats) {
  FormatRegistry registry;
  EXPECT_EQ(registry.ByPathExtension("/maps/field.ASC", true), nullptr);  // no writer yet
  registry.RegisterWriter("asc", [](Services&) { return std::make_unique<NullWriter>(); });
  EXPECT_EQ(registry.ByPathExtension("/maps/field.ASC", true)->short_name, "asc");
  EXPECT_EQ(registry.ByPathExtension("/maps/field.asc", false), nullptr);  // no reader
  EXPECT_EQ(registry.ByPathExtension("/maps.asc/field", true), nullptr);
  EXPECT_THROW(registry.RegisterWriter("xyz", [](Services&) { return std::make_unique<NullWriter>(); }),
               std::logic_error);
}

}  // namespace
}  // namespace quillon
