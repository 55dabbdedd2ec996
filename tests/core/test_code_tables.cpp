#include <gtest/gtest.h>

#include "core/CodeTables.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::ScriptedServices;
using test::TempDir;

class CodeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCodeTables({{"0100000", "Faults", 11, 12}, {"ABC1234", "Road Centreline", 21, 22}, {"ABC5678", "Road Edge", 31, 32}},
                    dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
    // The style table knows the descriptions in another order, and not every one.
    dir.write("styles.dat", LNGSLBytes({{"", "Unnamed", 1, 2}, {"", "Road Edge", 41, 42}, {"", "Faults", 51, 52}}));
  }
  TempDir dir;
  ScriptedServices services;
};

TEST_F(CodeTablesTest, LayerFromTheCodeAndColourFromItsStyle) {
  CodeTables tables(services, dir.file("$CDF.MAP"), dir.file("styles.dat"));
  const struct {
    std::uint8_t type;
    const char* code;
    const char* layer;
    std::int32_t rgb;
  } cases[] = {
      {kind::Polyline, "ABC5", "Road Edge", 41},         // found by its beginning; line colour
      {kind::Text, "0100000", "Faults", 52},            // text colour
      {kind::Text, "ABC1234", "Road Centreline", 2},    // no style of that name: the first style
      {kind::Polyline, "9999999", "", 1},               // unknown code: no layer, the first style
  };
  for (const auto& c : cases) {
    tEntity e;
    e.bType = c.type;
    e.CDFCode = c.code;
    tables.Assign(e);
    EXPECT_EQ(e.Layer, c.layer) << c.code;
    EXPECT_EQ(e.RGB, c.rgb) << c.code;
    EXPECT_EQ(e.CDFCode, c.code);  // the search's "*" stays out of the entity
  }
}

TEST_F(CodeTablesTest, TablesAreLocatedOnceAtFirstUse) {
  services.program_folder = dir.path().string();
  CodeTables tables(services);
  EXPECT_TRUE(services.GetAllSettings("CDFMAP", "Locations").empty());
  tEntity e;
  e.CDFCode = "0100000";
  tables.Assign(e);
  tables.Assign(e);
  EXPECT_EQ(e.RGB, 11);
  EXPECT_EQ(tables.EntityCodes().path(), dir.file("$CDF.MAP"));
  EXPECT_EQ(services.GetSetting("LNGSL", "Locations", "$LNGSL.DAT"), dir.file("$LNGSL.DAT"));
  EXPECT_TRUE(services.prompts.empty());
}

TEST_F(CodeTablesTest, TablesNotFoundLeaveTheEntityWithoutLayerOrColour) {
  services.program_folder = dir.file("nowhere");
  CodeTables tables(services);
  tEntity e;
  e.CDFCode = "0100000";
  e.RGB = 7;
  tables.Assign(e);
  EXPECT_EQ(e.Layer, "");
  EXPECT_EQ(e.RGB, 0);
  EXPECT_EQ(services.prompts.size(), 2u);  // one question per table, both cancelled
  tables.Assign(e);
  EXPECT_EQ(services.prompts.size(), 2u);
}

}  // namespace
}  // namespace quillon
