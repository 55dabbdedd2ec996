#include <gtest/gtest.h>

#include "core/FieldSelection.h"

using quillon::FieldSelection;

namespace {

FieldSelection four_fields() {
  FieldSelection s;
  for (const char* name : {"NAME", "TYPE", "CODE", "DEPTH"}) s.AddField(name);
  s.SetLayerIndex(0);
  return s;
}

}  // namespace

TEST(FieldSelection, DialogListsKeep101DistinctThenEverythingUpTo1001) {
  FieldSelection s = four_fields();
  for (int r = 0; r < 1500; ++r) s.AddEntry("v" + std::to_string(r % 150), 1);
  const auto& list = s.Values(1);
  ASSERT_EQ(list.size(), 1001u);
  for (int i = 0; i < 101; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], "v" + std::to_string(i));
  EXPECT_EQ(list[149], "v149");
  EXPECT_EQ(list[150], "v0");  // repeats come in after the first 101 entries
  EXPECT_EQ(list[1000], "v" + std::to_string(1000 % 150));
  EXPECT_TRUE(s.Values(0).empty());
}

TEST(FieldSelection, DialogListsCompareExactly) {
  FieldSelection s = four_fields();
  for (const char* v : {"A", "a", "A", "", "", "A "}) s.AddEntry(v, 0);
  EXPECT_EQ(s.Values(0), (std::vector<std::string>{"A", "a", "", "A "}));
}

TEST(FieldSelection, ChoosingAFieldShowsOnlyItsList) {
  FieldSelection s = four_fields();
  EXPECT_EQ(s.VisibleList(), 0);
  s.SetLayerIndex(2);
  EXPECT_EQ(s.VisibleList(), 2);
  EXPECT_EQ(s.LayerField(), "CODE");
  EXPECT_TRUE(s.Values(7).empty());
}

TEST(FieldSelection, TwoStagesAndTheNoneChoice) {
  FieldSelection s = four_fields();
  EXPECT_FALSE(s.SecondStage());
  s.SetTextIndex(1);
  s.Continue();
  EXPECT_TRUE(s.SecondStage());
  EXPECT_FALSE(s.Finished());
  EXPECT_EQ(s.TextIndex(), -1);  // the text drop-down starts with no choice
  EXPECT_EQ(s.TextField(), "");
  EXPECT_EQ(s.TextChoices(), (std::vector<std::string>{"NAME", "TYPE", "CODE", "DEPTH", "(None)"}));
  s.SetTextIndex(3);
  EXPECT_EQ(s.TextField(), "DEPTH");
  EXPECT_EQ(s.VisibleList(), 3);
  s.SetTextIndex(4);
  EXPECT_EQ(s.TextField(), "");
  EXPECT_EQ(s.VisibleList(), -1);
  s.Continue();
  EXPECT_TRUE(s.Finished());
  EXPECT_EQ(s.LayerField(), "NAME");
}

TEST(FieldSelection, ClosedAtTheFirstStageMeansNoTextField) {
  FieldSelection s = four_fields();
  EXPECT_EQ(s.LayerField(), "NAME");
  EXPECT_EQ(s.TextIndex(), -1);
  EXPECT_EQ(s.TextField(), "");
}

TEST(FieldSelection, ScanMergesFieldsByTrimmedUpperCaseName) {
  FieldSelection s;
  s.AddFieldValue("NAME", "Road");
  s.AddFieldValue("TYPE", "1");
  s.AddFieldValue(" name", "Track");
  s.AddFieldValue("CODE", "X");
  s.AddFieldValue("Name ", "Road");
  EXPECT_EQ(s.FieldNames(), (std::vector<std::string>{"NAME", "TYPE", "CODE"}));
  EXPECT_EQ(s.Values(0), (std::vector<std::string>{"Road", "Track"}));
  EXPECT_EQ(s.Values(2), (std::vector<std::string>{"X"}));
  EXPECT_EQ(s.LayerIndex(), -1);
}

TEST(FieldSelection, ScanListsTakeRepeatsFrom100Entries) {
  FieldSelection s;
  for (const char* v : {"A", "B", "A", "C", ""}) s.AddFieldValue("F", v);
  EXPECT_EQ(s.Values(0), (std::vector<std::string>{"A", "B", "C", ""}));
  for (int i = 0; s.Values(0).size() < 100; ++i) s.AddFieldValue("F", "d" + std::to_string(i));
  s.AddFieldValue("F", "A");
  s.AddFieldValue("F", "A");
  ASSERT_EQ(s.Values(0).size(), 102u);
  EXPECT_EQ(s.Values(0)[100], "A");
  // No upper bound in the scan.
  for (int i = 0; i < 2000; ++i) s.AddFieldValue("F", "A");
  EXPECT_EQ(s.Values(0).size(), 2102u);
}

TEST(FieldSelection, ResetEmptiesEverything) {
  FieldSelection s = four_fields();
  s.AddEntry("x", 0);
  s.Continue();
  s.SetTextIndex(1);
  s.Reset();
  EXPECT_TRUE(s.FieldNames().empty());
  EXPECT_TRUE(s.Values(0).empty());
  EXPECT_EQ(s.LayerIndex(), -1);
  EXPECT_FALSE(s.SecondStage());
  EXPECT_EQ(s.TextField(), "");
}
