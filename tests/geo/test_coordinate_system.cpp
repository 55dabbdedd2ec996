// Coordinate systems made from what users type, and the catalogue the window searches.
#include <gtest/gtest.h>

#include "geo/CoordinateSystem.h"
#include "geo/CoordinateSystemCatalogue.h"
#include "support/TestSupport.h"
#include "util/Error.h"

namespace quillon {
namespace {

// One row of the table: what a user might type, and an EPSG code that must give the same system.
struct Definition {
  const char* name;
  // Goes to from_text unchanged, outer spaces included, because definition() is expected to return
  // exactly this.
  std::string text;
  const char* same_as;  // an EPSG code naming the same system
  bool geographic;
};

class SystemDefinitions : public ::testing::TestWithParam<Definition> {};

// Compares meaning through same_as instead of comparing WKT, since equal systems can be worded
// differently. The assertion on known() comes first so that a failed parse stops there.
TEST_P(SystemDefinitions, EveryFormGdalTakesMakesTheSystem) {
  const Definition& d = GetParam();
  const CoordinateSystem system = CoordinateSystem::from_text(d.text);
  ASSERT_TRUE(system.known());
  EXPECT_TRUE(system.same_as(CoordinateSystem::from_text(d.same_as)));
  EXPECT_EQ(system.geographic(), d.geographic);
  // The typed text survives unchanged: "  EPSG:4326 " keeps its spaces here although it is looked
  // up as EPSG:4326.
  EXPECT_EQ(system.definition(), d.text);
  EXPECT_FALSE(system.wkt().empty());
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test; any other beginning gives npos.
  EXPECT_EQ(system.esri_wkt().rfind(d.geographic ? "GEOGCS[" : "PROJCS[", 0), 0u) << system.esri_wkt();
}

// The last argument turns each name into part of the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, SystemDefinitions,
    ::testing::Values(
        Definition{"epsg_code", "EPSG:26915", "EPSG:26915", false},
        Definition{"spaces_around", "  EPSG:4326 ", "EPSG:4326", true},
        Definition{"proj_string", "+proj=utm +zone=15 +datum=WGS84 +units=m +no_defs", "EPSG:32615", false},
        Definition{"wkt",
                   "GEOGCS[\"NAD27\",DATUM[\"North_American_Datum_1927\",SPHEROID[\"Clarke 1866\",6378206.4,"
                   "294.978698213898]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]",
                   "EPSG:4267", true},
        Definition{"esri_wkt_of_a_prj",
                   "PROJCS[\"NAD_1983_UTM_Zone_15N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
                   "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
                   "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                   "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-93.0],PARAMETER[\"Scale_Factor\","
                   "0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
                   "EPSG:26915", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoordinateSystem, APrjFileNamedIsRead) {
  test::TempDir dir;
  // The path of the file, not its contents, is what from_text gets on the next line.
  const std::string prj = dir.write("map.prj", CoordinateSystem::from_text("EPSG:32615").esri_wkt());
  EXPECT_TRUE(CoordinateSystem::from_text(prj).same_as(CoordinateSystem::from_text("EPSG:32615")));
}

TEST(CoordinateSystem, EmptyTextSaysNothing) {
  // Spaces alone count as empty: the result is an unknown system, not an error.
  const CoordinateSystem none = CoordinateSystem::from_text("  ");
  EXPECT_FALSE(none.known());
  EXPECT_EQ(none.wkt(), "");
  EXPECT_EQ(none.esri_wkt(), "");
  EXPECT_FALSE(none.geographic());
  // Two unknown systems are the same as each other, but an unknown one never matches EPSG:4326
  // below.
  EXPECT_TRUE(none.same_as(CoordinateSystem()));
  EXPECT_FALSE(none.same_as(CoordinateSystem::from_text("EPSG:4326")));
}

TEST(CoordinateSystem, ATextGdalDoesNotKnowIsErrorFiveQuotingIt) {
  for (const std::string& text : std::vector<std::string>{"EPSG:999999", "not a system", std::string(200, 'W')}) {
    SCOPED_TRACE(text.substr(0, 20));
    try {
      CoordinateSystem::from_text(text);
      // Reached only if from_text returned. It records the failure without leaving the loop, so
      // the remaining texts are still tried.
      ADD_FAILURE() << "no error";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::InvalidArgument);
      // At most 60 characters are compared: "not a system" must be quoted whole, the 200 letters
      // only by their first 60.
      EXPECT_EQ(e.description().rfind("unknown coordinate system \"" + text.substr(0, 60), 0), 0u) << e.description();
      EXPECT_LT(e.description().size(), 200u + 60u);  // long definitions are cut
    }
  }
}

TEST(CoordinateSystem, LabelsNameTheCodeElseTheName) {
  EXPECT_EQ(CoordinateSystem::from_text("EPSG:32615").label(), "EPSG:32615");
  EXPECT_EQ(CoordinateSystem::from_text("EPSG:32615").name(), "WGS 84 / UTM zone 15N");
  // A PROJ string built from loose parameters matches no EPSG code, so the label has to come from
  // something else and must not be empty.
  const CoordinateSystem proj = CoordinateSystem::from_text("+proj=tmerc +lon_0=-100 +ellps=clrk66");
  EXPECT_EQ(proj.authority_code(), "");
  EXPECT_FALSE(proj.label().empty());
}

TEST(CoordinateSystemCatalogue, HoldsTheEpsgSystemsAndFindsThemByWords) {
  const std::vector<CatalogueEntry> all = epsg_catalogue();
  ASSERT_GT(all.size(), 1000u);
  // Judges by the first entry with the code, so a missing code and a wrong name both give false.
  auto has = [&](const std::vector<CatalogueEntry>& list, const std::string& code, const std::string& name) {
    for (const CatalogueEntry& e : list)
      if (e.code == code) return e.name == name;
    return false;
  };
  EXPECT_TRUE(has(all, "EPSG:4326", "WGS 84"));
  EXPECT_TRUE(has(all, "EPSG:26915", "NAD83 / UTM zone 15N"));
  // Every word, in any case, in the code or the name.
  const std::vector<CatalogueEntry> found = search_catalogue(all, "utm 15N nad83", 50);
  EXPECT_TRUE(has(found, "EPSG:26915", "NAD83 / UTM zone 15N"));
  // Codes are "EPSG:" and digits, so the word 15N can only have matched in the name.
  for (const CatalogueEntry& e : found) EXPECT_NE(e.name.find("15N"), std::string::npos) << e.name;
  EXPECT_TRUE(has(search_catalogue(all, "epsg:4326", 50), "EPSG:4326", "WGS 84"));
  // An empty search matches everything, which leaves the limit of 10 to decide the size.
  EXPECT_EQ(search_catalogue(all, "", 10).size(), 10u);
  EXPECT_TRUE(search_catalogue(all, "no such system anywhere", 10).empty());
}

}  // namespace
}  // namespace quillon
