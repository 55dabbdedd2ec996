/*
 * Fills a field selection from small dBASE tables built in a temporary folder and checks the
 * names, values and progress that come out. The fill drops what the selection held, then walks the
 * records once and adds a value to a field's list at its first appearance. ShpServices records the
 * progress calls for comparison.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "formats/shp/FieldSelectionFill.h"

using namespace quillon;
using namespace quillon::test;

TEST(FieldSelectionFill, EveryFieldGetsItsListAndTheFirstIsChosen) {
  TempDir dir;
  DbfReader table;
  table.set_filename(dir.write("t.dbf", make_dbf({{"NAME", 6}, {"TYPE", 2}, {"CODE", 4}, {"DEPTH", 5}},
                                                {{"A", "1", "X", "10"}, {"B", "1", "Y", "20"}, {"A", "2", "X", "30"},
                                                 {"C", "1", "", "40"}})));
  FieldSelection selection;
  selection.add_field("left over");
  ShpServices services;
  fill_field_selection(selection, table, services);
  EXPECT_EQ(selection.field_names(), (std::vector<std::string>{"NAME", "TYPE", "CODE", "DEPTH"}));
  EXPECT_EQ(selection.layer_index(), 0);
  EXPECT_EQ(selection.visible_list(), 0);
  // Each list ends with the empty value of the pass past the last record.
  EXPECT_EQ(selection.values(0), (std::vector<std::string>{"A", "B", "C", ""}));
  EXPECT_EQ(selection.values(1), (std::vector<std::string>{"1", "2", ""}));
  // X repeats and the fourth record is empty, so its empty value and that of the extra pass share
  // one entry.
  EXPECT_EQ(selection.values(2), (std::vector<std::string>{"X", "Y", ""}));
  EXPECT_EQ(selection.values(3), (std::vector<std::string>{"10", "20", "30", "40", ""}));
  EXPECT_EQ(services.scans, 1);
  // Four records make five passes, and pass i reports i / 4 * 100.
  EXPECT_EQ(services.scan_values, (std::vector<double>{0, 25, 50, 75, 100}));
  EXPECT_EQ(services.events, 5);
}

TEST(FieldSelectionFill, EmptyTableStillMakesItsOnePass) {
  TempDir dir;
  DbfReader table;
  table.set_filename(dir.write("t.dbf", make_dbf({{"NAME", 6}, {"TYPE", 2}}, {})));
  FieldSelection selection;
  ShpServices services;
  fill_field_selection(selection, table, services);
  EXPECT_EQ(selection.values(0), (std::vector<std::string>{""}));
  EXPECT_EQ(selection.values(1), (std::vector<std::string>{""}));
  // With no records to divide by, the single pass reports 100 at once.
  EXPECT_EQ(services.scan_values, (std::vector<double>{100}));
}
