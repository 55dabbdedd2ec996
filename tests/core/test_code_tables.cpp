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
  tEntity line;
  line.bType = kind::Polyline;
  line.CDFCode = "ABC5";
  tables.Assign(line);
  EXPECT_EQ(line.Layer, "Road Edge");
  EXPECT_EQ(line.RGB, 41);
  EXPECT_EQ(line.CDFCode, "ABC5");  // the search's "*" stays out of the entity

  tEntity text;
  text.bType = kind::Text;
  text.CDFCode = "0100000";
  tables.Assign(text);
  EXPECT_EQ(text.Layer, "Faults");
  EXPECT_EQ(text.RGB, 52);
}

TEST_F(CodeTablesTest, DescriptionWithoutStyleTakesTheFirstStyle) {
  CodeTables tables(services, dir.file("$CDF.MAP"), dir.file("styles.dat"));
  tEntity e;
  e.bType = kind::Text;
  e.CDFCode = "ABC1234";
  tables.Assign(e);
  EXPECT_EQ(e.Layer, "Road Centreline");
  EXPECT_EQ(e.RGB, 2);
}

TEST_F(CodeTablesTest, UnknownCodeGivesNoLayer) {
  CodeTables tables(services, dir.file("$CDF.MAP"), dir.file("styles.dat"));
  tEntity e;
  e.bType = kind::Polyline;
  e.CDFCode = "9999999";
  tables.Assign(e);
  EXPECT_EQ(e.Layer, "");
  EXPECT_EQ(e.RGB, 1);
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
