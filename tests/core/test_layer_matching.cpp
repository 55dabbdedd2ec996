/*
 * Checks how the layers of a source file are given entity codes. LayerMatching::create() builds
 * one row per layer and preselects descriptions from the matches stored under "XRef"; manual
 * choices, assign_types() and smart_assign() then change rows, and close() writes one code per row
 * and stores the matches for next time. close() takes no arguments and works on the collections
 * and services given to create(), so these must outlive the matching. The final test takes the
 * same steps through complete conversion runs, where the second run relies on what the first one
 * stored.
 */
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

// The code follows from the position: the first description gets 1000001, the second 1000002 and
// the tenth 1000010. The expected codes in the tests below rest on this numbering.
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
  // Has to run before create(), which hands the table to the matching.
  void open_table(const std::vector<std::string>& descriptions) {
    table.create(dir.write("$CDF.MAP", cdf_map_bytes(entries_of(descriptions))));
  }
  // Replaces the layers but leaves codes as they are, so a test can put entries there first and
  // see what becomes of them.
  bool create(std::initializer_list<std::string> names, const std::string& app = "Quillon") {
    layers = Collection(names);
    return matching.create(layers, codes, "AutoCAD DXF File Layer", app, table, services);
  }

  // Members are destroyed in reverse order, so the matching goes before the collections it works
  // on, and the table goes before the directory that holds its file.
  TempDir dir;
  ScriptedServices services;
  CodeTable table;
  Collection layers, codes;
  LayerMatching matching;
};

TEST_F(LayerMatchingTest, NoLayersNothingDone) {
  open_table({"Roads"});
  codes.add("kept");
  // A false result means that there is nothing to match, and codes filled in earlier must be left
  // alone.
  EXPECT_FALSE(create({}));
  EXPECT_EQ(matching.row_count(), 0);
  EXPECT_EQ(codes.count(), 1);
}

TEST_F(LayerMatchingTest, OneRowPerLayerOfferingEveryDescription) {
  open_table({"Roads", "Wells", "Faults"});
  ASSERT_TRUE(create({"A", "B", "C"}));
  EXPECT_EQ(matching.heading(), "AutoCAD DXF File Layer");
  ASSERT_EQ(matching.row_count(), 3);
  EXPECT_EQ(matching.row_layer(2), "C");
  EXPECT_EQ(matching.descriptions(), (std::vector<std::string>{"Roads", "Wells", "Faults"}));
  EXPECT_TRUE(services.messages.empty());
  // Rows count from 0, so with three layers row 3 is already out of range and raises an error.
  EXPECT_THROW(matching.row_layer(3), QuillonError);

  LayerMatching plain;
  Collection l{"x"}, c;
  plain.create(l, c, "", "", table, services);
  // An empty heading is replaced by a default text.
  EXPECT_EQ(plain.heading(), "DXF Layer Name");
}

TEST_F(LayerMatchingTest, SixtyLayersGiveFiftyRowsCodesAndStoredMatches) {
  open_table({"Roads", "Wells"});
  // Fills the layers directly instead of through the fixture's create(), which would replace them.
  for (int i = 1; i <= 60; ++i) layers.add("L" + std::to_string(i));
  ASSERT_TRUE(matching.create(layers, codes, "", "Quillon", table, services));
  EXPECT_EQ(matching.row_count(), 50);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(services.messages[0].text,
            "More than 50 layers were found in the source file, only the first 50 will be assigned entity types");
  matching.set_row_description(0, "Wells");
  matching.close();
  ASSERT_EQ(codes.count(), 50);
  // Rows count from 0 but collection items from 1, so the choice made for row 0 appears as item 1.
  // "Wells" is the second description and so has the code 1000002.
  EXPECT_EQ(codes.item(1), "1000002");
  EXPECT_EQ(codes.item(2), "");
  const auto stored = services.get_all_settings("Quillon", "XRef");
  // Rows without a choice are stored as well, as empty strings, which is why there are 50 entries
  // and not one.
  EXPECT_EQ(stored.size(), 50u);
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "L1"), "1000002");
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "L51", "<none>"), "<none>");
}

TEST_F(LayerMatchingTest, RememberedMatchesPreselectByPattern) {
  // Seven filler descriptions push the three real ones to positions 8, 9 and 10, which correspond
  // to the codes 1000008 to 1000010 stored below.
  open_table({"A", "B", "C", "D", "E", "F", "G", "Road Centreline", "Wells", "Faults"});
  services.save_setting("Quillon", "XRef", "Roads", "1000008");
  // Stored names act as patterns and are tried in the order in which they were saved, so this one
  // catches Fault_Main and leads to the tenth description, "Faults".
  services.save_setting("Quillon", "XRef", "Fault*", "1000010");
  services.save_setting("Quillon", "XRef", "Fault_Main", "1000009");  // after the pattern: never reached
  services.save_setting("Quillon", "XRef", "Gone", "7777777");
  services.save_setting("Quillon", "XRef", "Blank", "");
  services.save_setting("Quillon", "XRef", "[Wells", "1000009");  // no valid pattern: plain text
  ASSERT_TRUE(create({"Roads", "Fault_Main", "Gone", "Blank", "[Wells", "Wells", "Other"}));
  // "Gone" stays empty because its code is not in the table, and "Wells" because "[Wells" matches
  // only that literal text.
  const std::vector<std::string> expected{"Road Centreline", "Faults", "", "", "Wells", "", ""};
  for (int r = 0; r < matching.row_count(); ++r) EXPECT_EQ(matching.row_description(r), expected[r]) << r;
}

TEST_F(LayerMatchingTest, NoApplicationNoPreselectionAndNothingStored) {
  open_table({"Roads"});
  // This entry would preselect "Roads" if stored matches were looked up under an empty application
  // name.
  services.save_setting("", "XRef", "A", "1000001");
  ASSERT_TRUE(create({"A"}, ""));
  EXPECT_EQ(matching.row_description(0), "");
  matching.set_row_description(0, "Roads");
  matching.close();
  // The codes are still produced, since the conversion needs them whether or not matches can be
  // stored.
  EXPECT_EQ(codes.item(1), "1000001");
  EXPECT_EQ(services.get_all_settings("", "XRef").size(), 1u);
}

TEST_F(LayerMatchingTest, CloseWritesOneCodePerRowAndReplacesStoredValues) {
  open_table({"Roads", "Wells"});
  services.save_setting("Quillon", "XRef", "B", "1000001");
  // Four old entries against three rows show that close() replaces the contents: appending, or
  // overwriting only the first three, would leave old ones behind.
  codes = Collection{"old", "old", "old", "old"};
  ASSERT_TRUE(create({"A", "B", "C"}));
  matching.set_row_description(0, "Wells");
  matching.set_row_description(1, "Wells");
  // A description that the table does not know is accepted for the row but yields an empty code.
  matching.set_row_description(2, "Not in the table");
  matching.close();
  EXPECT_EQ(codes.items(), (std::vector<std::string>{"1000002", "1000002", ""}));
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "B"), "1000002");
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "C", "<none>"), "");
}

TEST_F(LayerMatchingTest, ARowWithoutAChoiceKeepsTheStoredMatch) {
  // A table without the remembered code (another table, or none found) leaves the rows empty.
  open_table({"Roads"});
  services.save_setting("Quillon", "XRef", "A", "7777777");
  ASSERT_TRUE(create({"A", "B"}));
  EXPECT_EQ(matching.row_description(0), "");
  // An empty row is stored only where no match exists yet. B therefore gets an empty entry while A
  // keeps its code, although both come out of this run without one.
  matching.close();
  EXPECT_EQ(codes.items(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "A"), "7777777");
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "B", "<none>"), "");
}

TEST_F(LayerMatchingTest, NoRememberKeepsTheStoreUntouched) {
  open_table({"Roads"});
  ASSERT_TRUE(create({"A"}));
  // Switches off only the storing at close(); the codes for the current run are written as usual.
  matching.set_remember(false);
  matching.assign_types();
  matching.close();
  EXPECT_EQ(codes.item(1), "1000001");
  EXPECT_TRUE(services.get_all_settings("Quillon", "XRef").empty());
}

TEST_F(LayerMatchingTest, AssignTypesFillsEmptyRowsByPosition) {
  open_table({"First", "Second", "Third"});
  ASSERT_TRUE(create({"a", "b", "c", "d"}));
  matching.set_row_description(1, "Third");
  // Each empty row takes the description at its own position. Row 1 is already filled and is
  // skipped without shifting the others, so row 2 still gets the third description.
  matching.assign_types();
  EXPECT_EQ(matching.row_description(0), "First");
  EXPECT_EQ(matching.row_description(1), "Third");
  EXPECT_EQ(matching.row_description(2), "Third");
  EXPECT_EQ(matching.row_description(3), "");  // the list has no fourth entry
}

TEST(SmartAssignName, MetreContoursBecomeFeetToTheHundred) {
  // A metre is about 3.28 feet: 100 gives 328 and rounds to 300, 250 gives 820 and rounds to 800,
  // and 1000 gives 3281 and rounds to 3300. Names that do not start with the number, or hold no
  // such phrase, come back unchanged.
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
  for (const auto& [layer, name] : cases) EXPECT_EQ(smart_assign_name(layer), name) << layer;
}

TEST_F(LayerMatchingTest, SmartAssignContourLayerFindsItsFeetContour) {
  // The layer is compared under its converted name, "Contour 300 Ft.". The neighbours share its
  // beginning but do not contain it whole, so neither can displace the full match.
  open_table({"Contour 200 Ft.", "Contour 300 Ft.", "Contour 3000 Ft."});
  ASSERT_TRUE(create({"100 METRES ABOVE MEAN SEA LEVEL"}));
  matching.smart_assign();
  EXPECT_EQ(matching.row_description(0), "Contour 300 Ft.");
}

TEST_F(LayerMatchingTest, SmartAssignFirstEqualPrefixKeepsTheRow) {
  open_table({"Faults", "Trace Line", "Fault Trace"});
  ASSERT_TRUE(create({"Fault_Trace", "Fault/Trace"}));
  matching.smart_assign();
  // "Fault Trace" holds neither name whole ("_" and "/" stay in the name), and 5 letters do not beat 5.
  EXPECT_EQ(matching.row_description(0), "Faults");
  EXPECT_EQ(matching.row_description(1), "Faults");
}

TEST_F(LayerMatchingTest, SmartAssignWholeNameWinsAndLaterWholeNamesOverwrite) {
  // "Wells" is a whole word in both "Oil Wells Area" and "Gas Wells". Both score 9999, and the
  // later one takes the row, unlike partial matches, where an equal score leaves the earlier
  // description in place.
  open_table({"Wellsite Pads", "Oil Wells Area", "Gas Wells"});
  ASSERT_TRUE(create({"Wells", "Wellsite"}));
  matching.smart_assign();
  EXPECT_EQ(matching.row_description(0), "Gas Wells");
  EXPECT_EQ(matching.row_description(1), "Wellsite Pads");
  EXPECT_EQ(smart_assign_score("Wells", "Oil Wells Area", 0), 9999);
}

TEST_F(LayerMatchingTest, SmartAssignNumericNameOnlyMatchesByPrefix) {
  open_table({"Area 1500 West", "150 Line", "Depth 1500"});
  // The first description matches all 4 digits and the second only "150", which scores 3. The
  // third reaches 4 as well but does not beat the first.
  ASSERT_TRUE(create({"1500"}));
  matching.smart_assign();
  // Whole-name matching would take the last; the 4-digit word prefix takes the first.
  EXPECT_EQ(matching.row_description(0), "Area 1500 West");
  EXPECT_EQ(smart_assign_score("1500", "150 Line", 0), 3);
  // Here the digits follow a letter and so do not start a word.
  EXPECT_EQ(smart_assign_score("1500", "X1500", 0), 0);
}

TEST_F(LayerMatchingTest, SmartAssignPrefixMustStartADescriptionWord) {
  EXPECT_EQ(smart_assign_score("Trace", "Faults", 0), 0);       // the T of Faults is inside a word
  EXPECT_EQ(smart_assign_score("Trace_X", "Retrace Trace", 0), 0);  // only the first occurrence counts
  EXPECT_EQ(smart_assign_score("Road_Edge", "Edge of Road", 0), 4);
  // The third argument is the score to beat. "Road" again contributes 4 letters, which is not more
  // than 4, so the result is 0; a whole name, as in the next line, still returns 9999.
  EXPECT_EQ(smart_assign_score("Road_Edge", "Edge of Road", 4), 0);
  EXPECT_EQ(smart_assign_score("Road", "Edge of Road", 4), 9999);
  // An empty layer name matches nothing.
  EXPECT_EQ(smart_assign_score("", "Anything", 0), 0);
}

TEST_F(LayerMatchingTest, SmartAssignScoresSurviveASecondClick) {
  open_table({"Fault Zone", "Faults"});
  ASSERT_TRUE(create({"Fault_X"}));
  matching.smart_assign();
  EXPECT_EQ(matching.row_description(0), "Fault Zone");
  // A manual choice changes the description but not the score kept for the row. If it went back to
  // 0, the second click would put "Fault Zone" in place of the user's choice.
  matching.set_row_description(0, "Faults");
  matching.smart_assign();  // nothing scores above the kept 5
  EXPECT_EQ(matching.row_description(0), "Faults");
}

TEST_F(LayerMatchingTest, MappingByCodeOrDescription) {
  open_table({"Roads", "Wells"});
  ASSERT_TRUE(create({"R", "W", "X"}));
  // The second argument may be a code or a description, and the result tells whether both the
  // layer and the target were found. Descriptions must match in case, so "roads" fails and row X
  // keeps its empty code.
  EXPECT_TRUE(matching.set_row_by_code_or_description("R", "1000002"));
  EXPECT_TRUE(matching.set_row_by_code_or_description("W", "Roads"));
  EXPECT_FALSE(matching.set_row_by_code_or_description("X", "roads"));
  EXPECT_FALSE(matching.set_row_by_code_or_description("Missing", "Roads"));
  matching.close();
  EXPECT_EQ(codes.items(), (std::vector<std::string>{"1000002", "1000001", ""}));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// A reader with three layers and one line on each, stamping the code of its layer's position.
class LayeredReader : public Reader {
 public:
  // The layers are known as soon as the name is set, so they can be matched before the first
  // entity is read. Setting the name also rewinds the reader, as a second run needs.
  void set_filename(const std::string& path) override {
    m_name = path;
    m_next = 0;
    m_layers = Collection{"Roads", "Wells", "Fault_Trace"};
  }
  const std::string& filename() const override { return m_name; }
  void next_entity(Entity& e) override {
    // m_next counts from 0 and the collection from 1.
    const std::string& layer = m_layers.item(m_next + 1);
    e.kind = kind::Polyline;
    e.layer = layer;
    // Looks up the code belonging to the layer's position in m_codes, so the matching has to fill
    // that collection before entities are read.
    e.code = code_for_layer(m_layers, m_codes, layer);
    e.add_vertex(m_next, 1, 0);
    e.add_vertex(m_next, 2, 0);
    ++m_next;
  }
  // Multiplying by 100.0 keeps the division in floating point: after one of the three entities the
  // result is about 33.3, not 33.
  double progress() const override { return m_next * 100.0 / 3; }
  bool at_end() const override { return m_next == 3; }

 private:
  std::string m_name;
  int m_next = 0;
};

// The front end's part: layer matching by the given steps, and the code tables.
class MatchingHooks : public RunHooks {
 public:
  MatchingHooks(Services& services, quillon::CodeTables& tables, std::vector<std::string> steps)
      : m_services(services), m_tables(tables), m_steps(std::move(steps)) {}
  // Plays the user's part without a dialog. The order of the steps matters because "types" fills
  // only the rows that "smart" left empty, and without close() no codes would reach the run.
  void match_layers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) override {
    LayerMatching matching;
    if (!matching.create(layers, codes, heading, app, m_tables.entity_codes(), m_services)) return;
    for (const auto& step : m_steps) {
      if (step == "smart") matching.smart_assign();
      if (step == "types") matching.assign_types();
    }
    matching.close();
  }
  // Inside this class the method's name hides the type of the same name, which is why the type is
  // written as quillon::CodeTables here.
  CodeAssignment* CodeTables() override { return &m_tables; }

 private:
  Services& m_services;
  quillon::CodeTables& m_tables;
  std::vector<std::string> m_steps;
};

TEST(LayerMatchingRun, SmartAndTypesAssignCodesAndTheNextRunRemembersThem) {
  TempDir dir;
  ScriptedServices services;
  // The order of the entries matters below, because assign_types() works by position: the second
  // one, "Road Centreline", goes to the second layer if nothing better was found.
  write_code_tables({{"0100000", "Faults"}, {"0300000", "Road Centreline"}, {"0500000", "Lease Boundary"}},
                  dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  FormatRegistry registry;
  register_all_formats(registry);
  // Replaces the reader that register_all_formats() attached, so it has to come after that call.
  // The content of in.asc is then irrelevant, as LayeredReader supplies the entities.
  registry.set_reader("asc", [](Services&) { return std::make_unique<LayeredReader>(); });
  RunInputs inputs{dir.write("in.asc", "x"), dir.file("out.cdf"), registry.by_short_name("asc"),
                   registry.by_short_name("cdf"), {}};

  CodeTables tables(services, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  MatchingHooks first(services, tables, {"smart", "types"});
  ConversionRun(services, first).run(inputs);
  const std::string written = test::read_file_bytes(inputs.output_path);
  std::vector<std::string> headers;
  // Collects the first 9 characters of each line that starts with B. The search relies on the line
  // break before the letter, so it cannot find a header at the very start of the file, which the
  // next line adds at the front.
  for (std::size_t at = 0; (at = written.find("\nB", at)) != std::string::npos; ++at) headers.push_back(written.substr(at + 1, 9));
  headers.insert(headers.begin(), written.substr(0, 9));
  // Roads by its word prefix, Wells by its position (the second description), Fault_Trace by its prefix.
  EXPECT_EQ(headers, (std::vector<std::string>{"B03000000", "B03000000", "B01000000"}));
  EXPECT_EQ(services.get_setting("Quillon", "XRef", "Wells"), "0300000");

  // With no steps to assign anything, the codes of this run can come only from the matches that
  // the first run stored.
  MatchingHooks second(services, tables, {});
  // Without the removal, a second run that wrote nothing would leave the first file in place and
  // the comparison would still succeed.
  std::filesystem::remove(inputs.output_path);
  ConversionRun(services, second).run(inputs);
  EXPECT_EQ(test::read_file_bytes(inputs.output_path), written);
}

}  // namespace
}  // namespace quillon
