/*
 * Drives GridWriter with scripted answers in place of dialogs and compares the written file. The
 * writer first needs set_filename, which asks for a DBF table and three of its fields; write then
 * takes an entity and a record number, looks up that row and gives a header line naming the cell,
 * followed by the vertices after the first. The last tests go through ConversionRun to show where
 * the record number comes from: the shape record for shapefile input, a running count for input
 * that has no numbers.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "core/ConversionRun.h"
#include "formats/grd/GridWriter.h"
#include "formats/register_all.h"
#include "util/Error.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// Row order matters, since the record number passed to write() picks a row counted from 1: record
// 2 is 7, 3W, 2.
std::string grid_table(const TempDir& dir) {
  return dir.write("grid.dbf", make_dbf({{"TWP", 4}, {"RGE", 4}, {"SEC", 4}},
                                       {{"12", "5", "14"}, {"7", "3W", "2"}, {"1N", "2E", "36"}}));
}

// Services that pick the table and the three fields.
ShpServices answering(const std::string& table, TownshipRangeFields fields = {"TWP", "RGE", "SEC"}) {
  ShpServices services;
  FileDialogResult chosen;
  chosen.accepted = true;
  chosen.paths = {table};
  // Left out, as in a default ShpServices, the writer gets no table and set_filename throws.
  services.dialog_answers.push_back(chosen);
  services.tr_fields = std::move(fields);
  return services;
}

Entity polyline(std::vector<std::pair<double, double>> points) {
  Entity e;
  e.kind = kind::Polyline;
  for (const auto& [x, y] : points) e.add_vertex(x, y, 0);
  return e;
}

}  // namespace

TEST(GrdWriter, SquareIsWrittenAsFiveLines) {
  TempDir dir;
  ShpServices services = answering(grid_table(dir));
  const std::string out = dir.file("out.grd");
  {
    GridWriter writer(services);
    writer.set_filename(out);
    EXPECT_EQ(writer.filename(), out);
    // The first vertex is not written, so five vertices give the header and four lines. The
    // closing 0, 0 in the file is the fifth vertex.
    writer.write(polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1);
    writer.finish();
  }
  EXPECT_EQ(read_file_bytes(out), cr_lf({">,12,5,S14,99", "10, 0", "10, 10", "0, 10", "0, 0"}));
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].title, "Information Please...");
  EXPECT_EQ(services.messages[0].text,
            "This format requires a DBF file to assign Township and Ranges correctly. Please select one now");
  EXPECT_EQ(services.messages[0].icon, MsgIcon::Information);
  ASSERT_EQ(services.dialogs.size(), 1u);
  EXPECT_EQ(services.dialogs[0].purpose, FileDialogPurpose::TownshipRangeTable);
  EXPECT_EQ(services.dialogs[0].filter, "DBase File (*.dbf)|*.dbf");
  EXPECT_FALSE(services.dialogs[0].save);
  EXPECT_EQ(services.tr_names_offered, (std::vector<std::string>{"TWP", "RGE", "SEC"}));
}

// Record 9 of a three-row table is no error: the values are empty, but the S before the third one
// stays. An empty field name gives an empty value in the same way. Field names match without
// regard to case, so twp finds TWP.
TEST(GrdWriter, HeaderValuesAndVertexLines) {
  const struct {
    const char* name;
    Entity entity;
    std::int32_t record;
    TownshipRangeFields fields;
    std::string expected;
  } cases[] = {
      {"one vertex gives the header only", polyline({{3, 4}}), 2, {"TWP", "RGE", "SEC"}, cr_lf({">,7,3W,S2,99"})},
      {"numbers in their general form", polyline({{0, 0}, {2.5, -1.25}}), 3, {"TWP", "RGE", "SEC"},
       cr_lf({">,1N,2E,S36,99", "2.5, -1.25"})},
      {"record past the table", polyline({{0, 0}, {1, 1}}), 9, {"TWP", "RGE", "SEC"}, cr_lf({">,,,S,99", "1, 1"})},
      {"first field in every box", polyline({{0, 0}}), 1, {"TWP", "TWP", "TWP"}, cr_lf({">,12,12,S12,99"})},
      {"no field chosen", polyline({{0, 0}}), 1, {"TWP", "", ""}, cr_lf({">,12,,S,99"})},
      {"field names in another case", polyline({{0, 0}}), 1, {"twp", "Rge", "sec"}, cr_lf({">,12,5,S14,99"})},
  };
  // Folder and services are new per case, so a queued answer or an old file cannot pass from one
  // case to the next.
  for (const auto& c : cases) {
    TempDir dir;
    ShpServices services = answering(grid_table(dir), c.fields);
    GridWriter writer(services);
    writer.set_filename(dir.file("out.grd"));
    writer.write(c.entity, c.record);
    writer.finish();
    EXPECT_EQ(read_file_bytes(dir.file("out.grd")), c.expected) << c.name;
  }
}

TEST(GrdWriter, PaddedValueIsTrimmed) {
  TempDir dir;
  // Blanks stand before and after the 8, and both must go before the value enters the header.
  const std::string table = dir.write("t.dbf", make_dbf({{"T", 6}, {"R", 6}, {"S", 6}}, {{"7", " 8  ", "9"}}));
  ShpServices services = answering(table, {"T", "R", "S"});
  GridWriter writer(services);
  writer.set_filename(dir.file("out.grd"));
  writer.write(polyline({{1, 1}}), 1);
  writer.finish();
  EXPECT_EQ(read_file_bytes(dir.file("out.grd")), cr_lf({">,7,8,S9,99"}));
}

TEST(GrdWriter, WriteBeforeTheNameIsError50001) {
  ShpServices services;
  GridWriter writer(services);
  try {
    writer.write(polyline({{1, 1}}), 1);
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), 50001);
    EXPECT_EQ(e.description(), "File Name not yet entered");
  }
}

// Three ways to fail inside set_filename, before an entity is written: no table chosen, a table
// that does not exist, and a field the table lacks. The last error must name the field, here
// RANGE.
TEST(GrdWriter, NoTableOrAnUnknownFieldStopsTheWriter) {
  TempDir dir;
  ShpServices cancelled;
  GridWriter first(cancelled);
  EXPECT_THROW(first.set_filename(dir.file("a.grd")), QuillonError);

  ShpServices missing = answering(dir.file("none.dbf"));
  GridWriter second(missing);
  EXPECT_THROW(second.set_filename(dir.file("b.grd")), QuillonError);

  ShpServices unknown = answering(grid_table(dir), {"TWP", "RANGE", "SEC"});
  GridWriter third(unknown);
  try {
    third.set_filename(dir.file("c.grd"));
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_NE(std::string(e.what()).find("RANGE"), std::string::npos) << e.what();
  }
}

namespace {

// An input that numbers nothing: two polylines.
class TwoLines : public Reader {
 public:
  void set_filename(const std::string& path) override { m_name = path; }
  const std::string& filename() const override { return m_name; }
  // Appends to the entity without clearing it, so the caller must hand in an empty one. Call n
  // adds the vertices (n, 0) and (n, 1) and sets no record number.
  void next_entity(Entity& entity) override {
    ++m_calls;
    entity.kind = kind::Polyline;
    entity.add_vertex(m_calls, 0, 0);
    entity.add_vertex(m_calls, 1, 0);
  }
  double progress() const override { return 50.0 * m_calls; }
  bool at_end() const override { return m_calls >= 2; }

 private:
  std::string m_name;
  int m_calls = 0;
};

std::string run_into_grid(const TempDir& dir, ShpServices& services, const std::string& input,
                          const std::string& input_format) {
  FormatRegistry registry;
  register_all_formats(registry);
  // Must come after register_all_formats, so that TwoLines takes the place of the reader
  // registered for asc.
  registry.set_reader("asc", [](Services&) -> std::unique_ptr<Reader> { return std::make_unique<TwoLines>(); });
  RunHooks hooks;
  ConversionRun run(services, hooks);
  RunInputs inputs;
  inputs.input_path = input;
  inputs.output_path = dir.file("out.grd");
  inputs.input_format = registry.by_list_text(input_format);
  inputs.output_format = registry.by_list_text("T/R Digitizer Format (*.grd)");
  run.run(inputs);
  return read_file_bytes(dir.file("out.grd"));
}

}  // namespace

TEST(GrdWriter, ShapefileInputNamesTheCellOfEachShapeRecord) {
  TempDir dir;
  ShpBuilder b;
  b.poly(5, {{{0, 0}, {1, 0}, {0, 0}}, {{5, 5}, {6, 5}, {5, 5}}});
  b.null();
  b.poly(3, {{{2, 2}, {3, 3}}});
  const std::string input = b.write(dir, "cells");
  // The null shape keeps a row, here blank, because rows and shape records are matched by number.
  // Without it record 3 would lie past the table and its header would be >,,,S,99.
  dir.write("cells.dbf", make_dbf({{"TWP", 4}, {"RGE", 4}, {"SEC", 4}}, {{"12", "5", "14"}, {"", "", ""}, {"1N", "2E", "36"}}));
  ShpServices services = answering(dir.file("cells.dbf"));
  const std::string grid = run_into_grid(dir, services, input, "ESRI Shapefile (*.shp)");
  // Both rings of record 1, then record 3 (record 2 is a null shape); no field dialog for the input.
  EXPECT_EQ(grid, cr_lf({">,12,5,S14,99", "1, 0", "0, 0", ">,12,5,S14,99", "6, 5", "5, 5", ">,1N,2E,S36,99", "3, 3"}));
  EXPECT_EQ(services.choose_calls, 0);
}

TEST(GrdWriter, OtherInputCountsTheEntities) {
  TempDir dir;
  const std::string input = dir.write("in.asc", "x");
  ShpServices services = answering(grid_table(dir));
  const std::string grid = run_into_grid(dir, services, input, "Landmark ASCII File (*.asc)");
  // The first polyline counts as record 1 and the second as 2. Their first vertices, (1, 0) and
  // (2, 0), are left out as in the other tests.
  EXPECT_EQ(grid, cr_lf({">,12,5,S14,99", "1, 1", ">,7,3W,S2,99", "2, 1"}));
}
