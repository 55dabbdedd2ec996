#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/CodeTables.h"
#include "core/ConversionRun.h"
#include "core/LayerMatching.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::ScriptedServices;
using test::TempDir;

std::vector<CodeTableEntry> entries_of(const std::vector<std::string>& descriptions) {
  std::vector<CodeTableEntry> entries;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    std::string code = std::to_string(1000000 + i + 1);
    entries.push_back({code, descriptions[i]});
  }
  return entries;
}

class LayerMatchingTest : public ::testing::Test {
 protected:
  void open_table(const std::vector<std::string>& descriptions) {
    table.Create(dir.write("$CDF.MAP", CDFMapBytes(entries_of(descriptions))));
  }
  bool create(std::initializer_list<std::string> names, const std::string& app = "Quillon") {
    layers = Collection(names);
    return matching.Create(layers, codes, "AutoCAD DXF File Layer", app, table, services);
  }

  TempDir dir;
  ScriptedServices services;
  CDFMap table;
  Collection layers, codes;
  LayerMatching matching;
};

TEST_F(LayerMatchingTest, NoLayersNothingDone) {
  open_table({"Roads"});
  codes.Add("kept");
  EXPECT_FALSE(create({}));
  EXPECT_EQ(matching.RowCount(), 0);
  EXPECT_EQ(codes.Count(), 1);
}

TEST_F(LayerMatchingTest, OneRowPerLayerOfferingEveryDescription) {
  open_table({"Roads", "Wells", "Faults"});
  ASSERT_TRUE(create({"A", "B", "C"}));
  EXPECT_EQ(matching.Heading(), "AutoCAD DXF File Layer");
  ASSERT_EQ(matching.RowCount(), 3);
  EXPECT_EQ(matching.RowLayer(2), "C");
  EXPECT_EQ(matching.Descriptions(), (std::vector<std::string>{"Roads", "Wells", "Faults"}));
  EXPECT_TRUE(services.messages.empty());
  EXPECT_THROW(matching.RowLayer(3), QuillonError);

  LayerMatching plain;
  Collection l{"x"}, c;
  plain.Create(l, c, "", "", table, services);
  EXPECT_EQ(plain.Heading(), "DXF Layer Name");
}

TEST_F(LayerMatchingTest, SixtyLayersGiveFiftyRowsCodesAndStoredMatches) {
  open_table({"Roads", "Wells"});
  for (int i = 1; i <= 60; ++i) layers.Add("L" + std::to_string(i));
  ASSERT_TRUE(matching.Create(layers, codes, "", "Quillon", table, services));
  EXPECT_EQ(matching.RowCount(), 50);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(services.messages[0].text,
            "More than 50 layers were found in the source file, only the first 50 will be assigned entity types");
  matching.SetRowDescription(0, "Wells");
  matching.Close();
  ASSERT_EQ(codes.Count(), 50);
  EXPECT_EQ(codes.Item(1), "1000002");
  EXPECT_EQ(codes.Item(2), "");
  const auto stored = services.GetAllSettings("Quillon", "XRef");
  EXPECT_EQ(stored.size(), 50u);
  EXPECT_EQ(services.GetSetting("Quillon", "XRef", "L1"), "1000002");
  EXPECT_EQ(services.GetSetting("Quillon", "XRef", "L51", "<none>"), "<none>");
}

TEST_F(LayerMatchingTest, RememberedMatchesPreselectByPattern) {
  open_table({"A", "B", "C", "D", "E", "F", "G", "Road Centreline", "Wells", "Faults"});
  services.SaveSetting("Quillon", "XRef", "Roads", "1000008");
  services.SaveSetting("Quillon", "XRef", "Fault*", "1000010");
  services.SaveSetting("Quillon", "XRef", "Fault_Main", "1000009");  // after the pattern: never reached
  services.SaveSetting("Quillon", "XRef", "Gone", "7777777");
  services.SaveSetting("Quillon", "XRef", "Blank", "");
  services.SaveSetting("Quillon", "XRef", "[Wells", "1000009");  // no valid pattern: plain text
  ASSERT_TRUE(create({"Roads", "Fault_Main", "Gone", "Blank", "[Wells", "Wells", "Other"}));
  const std::vector<std::string> expected{"Road Centreline", "Faults", "", "", "Wells", "", ""};
  for (int r = 0; r < matching.RowCount(); ++r) EXPECT_EQ(matching.RowDescription(r), expected[r]) << r;
}

TEST_F(LayerMatchingTest, NoApplicationNoPreselectionAndNothingStored) {
  open_table({"Roads"});
  services.SaveSetting("", "XRef", "A", "1000001");
  ASSERT_TRUE(create({"A"}, ""));
  EXPECT_EQ(matching.RowDescription(0), "");
  matching.SetRowDescription(0, "Roads");
  matching.Close();
  EXPECT_EQ(codes.Item(1), "1000001");
  EXPECT_EQ(services.GetAllSettings("", "XRef").size(), 1u);
}

TEST_F(LayerMatchingTest, CloseWritesOneCodePerRowAndReplacesStoredValues) {
  open_table({"Roads", "Wells"});
  services.SaveSetting("Quillon", "XRef", "B", "1000001");
  codes = Collection{"old", "old", "old", "old"};
  ASSERT_TRUE(create({"A", "B", "C"}));
  matching.SetRowDescription(0, "Wells");
  matching.SetRowDescription(1, "Wells");
  matching.SetRowDescription(2, "Not in the table");
  matching.Close();
  EXPECT_EQ(codes.items(), (std::vector<std::string>{"1000002", "1000002", ""}));
  EXPECT_EQ(services.GetSetting("Quillon", "XRef", "B"), "1000002");
  EXPECT_EQ(services.GetSetting("Quillon", "XRef", "C", "<none>"), "");
}

TEST_F(LayerMatchingTest, NoRememberKeepsTheStoreUntouched) {
  open_table({"Roads"});
  ASSERT_TRUE(create({"A"}));
  matching.set_remember(false);
  matching.AssignTypes();
  matching.Close();
  EXPECT_EQ(codes.Item(1), "1000001");
  EXPECT_TRUE(services.GetAllSettings("Quillon", "XRef").empty());
}

TEST_F(LayerMatchingTest, AssignTypesFillsEmptyRowsByPosition) {
  open_table({"First", "Second", "Third"});
  ASSERT_TRUE(create({"a", "b", "c", "d"}));
  matching.SetRowDescription(1, "Third");
  matching.AssignTypes();
  EXPECT_EQ(matching.RowDescription(0), "First");
  EXPECT_EQ(matching.RowDescription(1), "Third");
  EXPECT_EQ(matching.RowDescription(2), "Third");
  EXPECT_EQ(matching.RowDescription(3), "");  // the list has no fourth entry
}

TEST(SmartAssignName, MetreContoursBecomeFeetToTheHundred) {
  const std::pair<const char*, const char*> cases[] = {
      {"100 METRES ABOVE MEAN SEA LEVEL", "Contour 300 Ft."},
      {"250 metres above mean sea level", "Contour 800 Ft."},
      {"150 METERS BELOW SEA LEVEL", "Contour 500 Ft."},
      {"-150 METRES BELOW MEAN SEA LEVEL", "Contour -500 Ft."},
      {"1000 METERS BELOW MEAN SEA LEVEL", "Contour 3300 Ft."},
      {"100 METERS ABOVE MEAN SEA LEVEL", "100 METERS ABOVE MEAN SEA LEVEL"},
      {"Level 100 METRES ABOVE MEAN SEA LEVEL", "Level 100 METRES ABOVE MEAN SEA LEVEL"},
      {"Roads", "Roads"},
  };
  for (const auto& [layer, name] : cases) EXPECT_EQ(SmartAssignName(layer), name) << layer;
}

TEST_F(LayerMatchingTest, SmartAssignContourLayerFindsItsFeetContour) {
  open_table({"Contour 200 Ft.", "Contour 300 Ft.", "Contour 3000 Ft."});
  ASSERT_TRUE(create({"100 METRES ABOVE MEAN SEA LEVEL"}));
  matching.SmartAssign();
  EXPECT_EQ(matching.RowDescription(0), "Contour 300 Ft.");
}

TEST_F(LayerMatchingTest, SmartAssignFirstEqualPrefixKeepsTheRow) {
  open_table({"Faults", "Trace Line", "Fault Trace"});
  ASSERT_TRUE(create({"Fault_Trace", "Fault/Trace"}));
  matching.SmartAssign();
  // "Fault Trace" holds neither name whole ("_" and "/" stay in the name), and 5 letters do not beat 5.
  EXPECT_EQ(matching.RowDescription(0), "Faults");
  EXPECT_EQ(matching.RowDescription(1), "Faults");
}

TEST_F(LayerMatchingTest, SmartAssignWholeNameWinsAndLaterWholeNamesOverwrite) {
  open_table({"Wellsite Pads", "Oil Wells Area", "Gas Wells"});
  ASSERT_TRUE(create({"Wells", "Wellsite"}));
  matching.SmartAssign();
  EXPECT_EQ(matching.RowDescription(0), "Gas Wells");
  EXPECT_EQ(matching.RowDescription(1), "Wellsite Pads");
  EXPECT_EQ(SmartAssignScore("Wells", "Oil Wells Area", 0), 9999);
}

TEST_F(LayerMatchingTest, SmartAssignNumericNameOnlyMatchesByPrefix) {
  open_table({"Area 1500 West", "150 Line", "Depth 1500"});
  ASSERT_TRUE(create({"1500"}));
  matching.SmartAssign();
  // Whole-name matching would take the last; the 4-digit word prefix takes the first.
  EXPECT_EQ(matching.RowDescription(0), "Area 1500 West");
  EXPECT_EQ(SmartAssignScore("1500", "150 Line", 0), 3);
  EXPECT_EQ(SmartAssignScore("1500", "X1500", 0), 0);
}

TEST_F(LayerMatchingTest, SmartAssignPrefixMustStartADescriptionWord) {
  EXPECT_EQ(SmartAssignScore("Trace", "Faults", 0), 0);       // the T of Faults is inside a word
  EXPECT_EQ(SmartAssignScore("Trace_X", "Retrace Trace", 0), 0);  // only the first occurrence counts
  EXPECT_EQ(SmartAssignScore("Road_Edge", "Edge of Road", 0), 4);
  EXPECT_EQ(SmartAssignScore("Road_Edge", "Edge of Road", 4), 0);
  EXPECT_EQ(SmartAssignScore("Road", "Edge of Road", 4), 9999);
  EXPECT_EQ(SmartAssignScore("", "Anything", 0), 0);
}

TEST_F(LayerMatchingTest, SmartAssignScoresSurviveASecondClick) {
  open_table({"Fault Zone", "Faults"});
  ASSERT_TRUE(create({"Fault_X"}));
  matching.SmartAssign();
  EXPECT_EQ(matching.RowDescription(0), "Fault Zone");
  matching.SetRowDescription(0, "Faults");
  matching.SmartAssign();  // nothing scores above the kept 5
  EXPECT_EQ(matching.RowDescription(0), "Faults");
}

TEST_F(LayerMatchingTest, MappingByCodeOrDescription) {
  open_table({"Roads", "Wells"});
  ASSERT_TRUE(create({"R", "W", "X"}));
  EXPECT_TRUE(matching.SetRowByCodeOrDescription("R", "1000002"));
  EXPECT_TRUE(matching.SetRowByCodeOrDescription("W", "Roads"));
  EXPECT_FALSE(matching.SetRowByCodeOrDescription("X", "roads"));
  EXPECT_FALSE(matching.SetRowByCodeOrDescription("Missing", "Roads"));
  matching.Close();
  EXPECT_EQ(codes.items(), (std::vector<std::string>{"1000002", "1000001", ""}));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A reader with three layers and one line on each, stamping the code of its layer's position.
class LayeredReader : public Reader {
 public:
  void set_filename(const std::string& path) override {
    m_name = path;
    m_next = 0;
    m_layers = Collection{"Roads", "Wells", "Fault_Trace"};
  }
  const std::string& filename() const override { return m_name; }
  void GetNextEntity(tEntity& e) override {
    const std::string& layer = m_layers.Item(m_next + 1);
    e.bType = kind::Polyline;
    e.Layer = layer;
    e.CDFCode = CodeForLayer(m_layers, m_codes, layer);
    e.AddPoint(m_next, 1, 0);
    e.AddPoint(m_next, 2, 0);
    ++m_next;
  }
  double Progress() const override { return m_next * 100.0 / 3; }
  bool Eof() const override { return m_next == 3; }

 private:
  std::string m_name;
  int m_next = 0;
};

// The front end's part: layer matching by the given steps, and the code tables.
class MatchingHooks : public RunHooks {
 public:
  MatchingHooks(Services& services, quillon::CodeTables& tables, std::vector<std::string> steps)
      : m_services(services), m_tables(tables), m_steps(std::move(steps)) {}
  void MatchLayers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) override {
    LayerMatching matching;
    if (!matching.Create(layers, codes, heading, app, m_tables.EntityCodes(), m_services)) return;
    for (const auto& step : m_steps) {
      if (step == "smart") matching.SmartAssign();
      if (step == "types") matching.AssignTypes();
    }
    matching.Close();
  }
  CodeAssignment* CodeTables() override { return &m_tables; }

 private:
  Services& m_services;
  quillon::CodeTables& m_tables;
  std::vector<std::string> m_steps;
};

TEST(LayerMatchingRun, SmartAndTypesAssignCodesAndTheNextRunRemembersThem) {
  TempDir dir;
  ScriptedServices services;
  WriteCodeTables({{"0100000", "Faults"}, {"0300000", "Road Centreline"}, {"0500000", "Lease Boundary"}},
                  dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  FormatRegistry registry;
  register_all_formats(registry);
  registry.RegisterReader("asc", [](Services&) { return std::make_unique<LayeredReader>(); });
  RunInputs inputs{dir.write("in.asc", "x"), dir.file("out.cdf"), "Landmark ASCII File (*.asc)",
                   "Geographix CDF File (*.cdf)", {}};

  CodeTables tables(services, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  MatchingHooks first(services, tables, {"smart", "types"});
  ConversionRun(registry, services, first).Run(inputs);
  const std::string written = test::ReadFileBytes(inputs.output_path);
  std::vector<std::string> headers;
  for (std::size_t at = 0; (at = written.find("\nB", at)) != std::string::npos; ++at) headers.push_back(written.substr(at + 1, 9));
  headers.insert(headers.begin(), written.substr(0, 9));
  // Roads by its word prefix, Wells by its position (the second description), Fault_Trace by its prefix.
  EXPECT_EQ(headers, (std::vector<std::string>{"B03000000", "B03000000", "B01000000"}));
  EXPECT_EQ(services.GetSetting("Quillon", "XRef", "Wells"), "0300000");

  MatchingHooks second(services, tables, {});
  std::filesystem::remove(inputs.output_path);
  ConversionRun(registry, services, second).Run(inputs);
  EXPECT_EQ(test::ReadFileBytes(inputs.output_path), written);
}

}  // namespace
}  // namespace quillon
