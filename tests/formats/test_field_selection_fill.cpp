/*
 * Runs FillFieldSelection over small DBF tables and checks the list of distinct values it builds
 * for each field, along with the progress and event calls it makes on the way.
 */
#include <gtest/gtest.h>

#include "ShpTestFiles.h"
#include "formats/shp/FieldSelectionFill.h"

using namespace quillon;
using namespace quillon::test;

TEST(FieldSelectionFill, EveryFieldGetsItsListAndTheFirstIsChosen) {
  TempDir dir;
  DBFInFilter table;
  table.set_filename(dir.write("t.dbf", MakeDbf({{"NAME", 6}, {"TYPE", 2}, {"CODE", 4}, {"DEPTH", 5}},
                                                {{"A", "1", "X", "10"}, {"B", "1", "Y", "20"}, {"A", "2", "X", "30"},
                                                 {"C", "1", "", "40"}})));
  FieldSelection selection;
  // A field from an earlier use must be gone after the fill.
  selection.AddField("left over");
  ShpServices services;
  FillFieldSelection(selection, table, services);
  EXPECT_EQ(selection.FieldNames(), (std::vector<std::string>{"NAME", "TYPE", "CODE", "DEPTH"}));
  EXPECT_EQ(selection.LayerIndex(), 0);
  EXPECT_EQ(selection.VisibleList(), 0);
  // Each list ends with the empty value of the pass past the last record.
  EXPECT_EQ(selection.Values(0), (std::vector<std::string>{"A", "B", "C", ""}));
  // Values are listed once, in order of first appearance: 1, 1, 2, 1 gives 1 and 2.
  EXPECT_EQ(selection.Values(1), (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(selection.Values(2), (std::vector<std::string>{"X", "Y", ""}));
  EXPECT_EQ(selection.Values(3), (std::vector<std::string>{"10", "20", "30", "40", ""}));
  EXPECT_EQ(services.scans, 1);
  // Four records take five passes, the last one past the end, so progress moves in steps of 25 and
  // events are handled once per pass.
  EXPECT_EQ(services.scan_values, (std::vector<double>{0, 25, 50, 75, 100}));
  EXPECT_EQ(services.events, 5);
}

TEST(FieldSelectionFill, EmptyTableStillMakesItsOnePass) {
  TempDir dir;
  DBFInFilter table;
  table.set_filename(dir.write("t.dbf", MakeDbf({{"NAME", 6}, {"TYPE", 2}}, {})));
  FieldSelection selection;
  ShpServices services;
  FillFieldSelection(selection, table, services);
  EXPECT_EQ(selection.Values(0), (std::vector<std::string>{""}));
  EXPECT_EQ(selection.Values(1), (std::vector<std::string>{""}));
  // With no records, the single pass reports 100 at once and adds the empty value to each list.
  EXPECT_EQ(services.scan_values, (std::vector<double>{100}));
}
