/*
 * Checks the choice of a layer field and then, in a second stage, of a text field, together with
 * the sample values shown for each field. Values arrive either by field index through add_entry()
 * or by field name through add_field_value(), and the two routes differ in when they start to
 * admit repeats and in whether the list is capped. advance() leads from the layer stage to the
 * text stage and then to the finished state, and a text choice made before the first advance()
 * does not survive it.
 */
#include <gtest/gtest.h>

#include "core/FieldSelection.h"

using quillon::FieldSelection;

namespace {

FieldSelection four_fields() {
  FieldSelection s;
  for (const char* name : {"NAME", "TYPE", "CODE", "DEPTH"}) s.add_field(name);
  s.set_layer_index(0);
  return s;
}

}  // namespace

TEST(FieldSelection, DialogListsKeep101DistinctThenEverythingUpTo1001) {
  FieldSelection s = four_fields();
  // The first 150 rows are all different, so nothing is skipped before the list passes 101
  // entries, and from there repeats are accepted too. Entry i is therefore v(i % 150), and the
  // rows after the 1001st are dropped.
  for (int r = 0; r < 1500; ++r) s.add_entry("v" + std::to_string(r % 150), 1);
  const auto& list = s.values(1);
  ASSERT_EQ(list.size(), 1001u);
  for (int i = 0; i < 101; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], "v" + std::to_string(i));
  EXPECT_EQ(list[149], "v149");
  EXPECT_EQ(list[150], "v0");  // repeats come in after the first 101 entries
  EXPECT_EQ(list[1000], "v" + std::to_string(1000 % 150));
  EXPECT_TRUE(s.values(0).empty());
}

TEST(FieldSelection, DialogListsCompareExactly) {
  FieldSelection s = four_fields();
  // Only the second "A" and the second empty string are dropped: case and trailing spaces make a
  // value distinct, and an empty value is an entry of its own.
  for (const char* v : {"A", "a", "A", "", "", "A "}) s.add_entry(v, 0);
  EXPECT_EQ(s.values(0), (std::vector<std::string>{"A", "a", "", "A "}));
}

TEST(FieldSelection, ChoosingAFieldShowsOnlyItsList) {
  FieldSelection s = four_fields();
  EXPECT_EQ(s.visible_list(), 0);
  s.set_layer_index(2);
  EXPECT_EQ(s.visible_list(), 2);
  EXPECT_EQ(s.layer_field(), "CODE");
  // An index beyond the fields gives an empty list rather than an error.
  EXPECT_TRUE(s.values(7).empty());
}

TEST(FieldSelection, TwoStagesAndTheNoneChoice) {
  FieldSelection s = four_fields();
  EXPECT_FALSE(s.second_stage());
  s.set_text_index(1);
  s.advance();
  EXPECT_TRUE(s.second_stage());
  EXPECT_FALSE(s.finished());
  EXPECT_EQ(s.text_index(), -1);  // the text drop-down starts with no choice
  EXPECT_EQ(s.TextField(), "");
  EXPECT_EQ(s.text_choices(), (std::vector<std::string>{"NAME", "TYPE", "CODE", "DEPTH", "(None)"}));
  s.set_text_index(3);
  EXPECT_EQ(s.TextField(), "DEPTH");
  EXPECT_EQ(s.visible_list(), 3);
  // "(None)" follows the four fields at index 4, so choosing it names no field and hides every
  // value list.
  s.set_text_index(4);
  EXPECT_EQ(s.TextField(), "");
  EXPECT_EQ(s.visible_list(), -1);
  s.advance();
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.layer_field(), "NAME");
}

TEST(FieldSelection, ClosedAtTheFirstStageMeansNoTextField) {
  FieldSelection s = four_fields();
  EXPECT_EQ(s.layer_field(), "NAME");
  EXPECT_EQ(s.text_index(), -1);
  EXPECT_EQ(s.TextField(), "");
}

TEST(FieldSelection, ScanMergesFieldsByTrimmedUpperCaseName) {
  FieldSelection s;
  s.add_field_value("NAME", "Road");
  s.add_field_value("TYPE", "1");
  // " name" and "Name " both match the existing NAME, so their values join list 0 and the first
  // spelling remains the field's name.
  s.add_field_value(" name", "Track");
  s.add_field_value("CODE", "X");
  s.add_field_value("Name ", "Road");
  EXPECT_EQ(s.field_names(), (std::vector<std::string>{"NAME", "TYPE", "CODE"}));
  EXPECT_EQ(s.values(0), (std::vector<std::string>{"Road", "Track"}));
  EXPECT_EQ(s.values(2), (std::vector<std::string>{"X"}));
  // Scanning adds fields without choosing one.
  EXPECT_EQ(s.layer_index(), -1);
}

TEST(FieldSelection, ScanListsTakeRepeatsFrom100Entries) {
  FieldSelection s;
  for (const char* v : {"A", "B", "A", "C", ""}) s.add_field_value("F", v);
  EXPECT_EQ(s.values(0), (std::vector<std::string>{"A", "B", "C", ""}));
  // Four distinct values are present, so d0 to d95 fill the list to exactly 100. From that size on
  // a repeat is accepted, and the two "A" values below give 102.
  for (int i = 0; s.values(0).size() < 100; ++i) s.add_field_value("F", "d" + std::to_string(i));
  s.add_field_value("F", "A");
  s.add_field_value("F", "A");
  ASSERT_EQ(s.values(0).size(), 102u);
  EXPECT_EQ(s.values(0)[100], "A");
  // No upper bound in the scan.
  for (int i = 0; i < 2000; ++i) s.add_field_value("F", "A");
  EXPECT_EQ(s.values(0).size(), 2102u);
}

TEST(FieldSelection, ResetEmptiesEverything) {
  FieldSelection s = four_fields();
  s.add_entry("x", 0);
  // The selection is moved into the second stage with a text choice made, so the reset has to undo
  // the stage and the choices as well as the lists.
  s.advance();
  s.set_text_index(1);
  s.reset();
  EXPECT_TRUE(s.field_names().empty());
  EXPECT_TRUE(s.values(0).empty());
  EXPECT_EQ(s.layer_index(), -1);
  EXPECT_FALSE(s.second_stage());
  EXPECT_EQ(s.TextField(), "");
}
