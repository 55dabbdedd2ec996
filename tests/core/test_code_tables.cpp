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
    write_code_tables({{"0100000", "Faults", 11, 12}, {"ABC1234", "Road Centreline", 21, 22}, {"ABC5678", "Road Edge", 31, 32}},
                    dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
    // The style table knows the descriptions in another order, and not every one.
    dir.write("styles.dat", lngsl_bytes({{"", "Unnamed", 1, 2}, {"", "Road Edge", 41, 42}, {"", "Faults", 51, 52}}));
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
    Entity e;
    e.kind = c.type;
    e.code = c.code;
    tables.assign(e);
    EXPECT_EQ(e.layer, c.layer) << c.code;
    EXPECT_EQ(e.rgb, c.rgb) << c.code;
    EXPECT_EQ(e.code, c.code);  // the search's "*" stays out of the entity
  }
}

TEST_F(CodeTablesTest, TablesAreLocatedOnceAtFirstUse) {
  services.program_folder_path = dir.path().string();
  CodeTables tables(services);
  EXPECT_TRUE(services.get_all_settings("CDFMAP", "Locations").empty());
  Entity e;
  e.code = "0100000";
  tables.assign(e);
  tables.assign(e);
  EXPECT_EQ(e.rgb, 11);
  EXPECT_EQ(tables.entity_codes().path(), dir.file("$CDF.MAP"));
  EXPECT_EQ(services.get_setting("LNGSL", "Locations", "$LNGSL.DAT"), dir.file("$LNGSL.DAT"));
  EXPECT_TRUE(services.prompts.empty());
}

TEST_F(CodeTablesTest, TablesNotFoundLeaveTheEntityWithoutLayerOrColour) {
  services.program_folder_path = dir.file("nowhere");
  CodeTables tables(services);
  Entity e;
  e.code = "0100000";
  e.rgb = 7;
  tables.assign(e);
  EXPECT_EQ(e.layer, "");
  EXPECT_EQ(e.rgb, 0);
  EXPECT_EQ(services.prompts.size(), 2u);  // one question per table, both cancelled
  tables.assign(e);
  EXPECT_EQ(services.prompts.size(), 2u);
}

}  // namespace
}  // namespace quillon
