/*
 * Runs whole conversions over several Shapefiles and checks the merged field list, the layer
 * matching, the progress and the order of the entities written. Fixture writes the files, gives
 * the folder and names to MultipleShapefileSteps and starts a ConversionRun, whose hook calls
 * reach the steps through Hooks. The entities end in a vector filled by RecordingWriter, which
 * takes the place of the cdf writer. The tables of all files are read before the layers are
 * matched, and one choice of fields serves the whole run.
 */
#include <gtest/gtest.h>

#include "formats/shp/ShpTestFiles.h"
#include "core/ConversionRun.h"
#include "formats/shp/ShapefileReader.h"
#include "formats/shp/MultipleShapefileSteps.h"
#include "formats/register_all.h"
#include "util/Error.h"

using namespace quillon;
using namespace quillon::test;

namespace {

constexpr const char* kMultiple = "Multiple Shapefile Input (*.shp)";
// An output that writes codes: the layers are matched.
constexpr const char* kOutput = "Geographix CDF File (*.cdf)";

// Keeps a copy of every entity it is given.
class RecordingWriter : public Writer {
 public:
  explicit RecordingWriter(std::vector<Entity>& out) : m_out(out) {}
  void set_filename(const std::string& path) override { m_name = path; }
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity& entity) override {
    m_out.push_back(entity);
    return WriteOutcome::written(1);
  }

 private:
  std::vector<Entity>& m_out;
  std::string m_name;
};

// A front end's hooks: the multiple-file steps forwarded, layer matching giving code i to layer i.
class Hooks : public RunHooks {
 public:
  explicit Hooks(MultipleShapefileSteps& steps) : m_steps(steps) {}
  std::vector<std::vector<std::string>> matched;
  std::vector<std::string> started;

  void match_layers(Collection& layers, Collection& codes, const std::string&, const std::string&) override {
    // One entry per call, so the size of matched tells how often the matching ran.
    matched.push_back(layers.items());
    codes.clear();
    // Positions in a Collection start at 1: the third layer gets 1000003. The code keeps seven
    // digits up to nine layers.
    for (int i = 1; i <= layers.count(); ++i) codes.add("100000" + std::to_string(i));
  }
  void multiple_prepare(Reader& reader) override { m_steps.prepare(reader); }
  void multiple_start_file(Reader& reader) override {
    started.push_back(reader.filename());
    m_steps.start_file(reader);
  }
  bool multiple_advance(Reader& reader, int file_index, std::string& input_path) override {
    return m_steps.advance(reader, file_index, input_path);
  }

 private:
  MultipleShapefileSteps& m_steps;
};

// Members are built in the order declared: steps takes selection and services, hooks takes steps,
// so this order must stay.
struct Fixture {
  TempDir dir;
  ShpServices services;
  FieldSelection selection;
  MultipleShapefileSteps steps{selection, services};
  Hooks hooks{steps};
  FormatRegistry registry;
  std::vector<Entity> written;

  Fixture() {
    register_all_formats(registry);
    // Set after the regular formats are registered, so that this factory serves cdf. It captures
    // this, so a Fixture must stay where it was built.
    registry.set_writer("cdf", [this](Services&) -> std::unique_ptr<Writer> {
      return std::make_unique<RecordingWriter>(written);
    });
  }

  // A Shapefile of points (x = record number + base) with its table.
  void add_file(const std::string& stem, const std::vector<DbfField>& fields,
                const std::vector<std::vector<std::string>>& records, double base) {
    ShpBuilder b;
    // One shape per table row keeps the record numbers of shapes and table in step.
    for (std::size_t i = 0; i < records.size(); ++i) b.point(base + static_cast<double>(i), 0);
    b.write(dir, stem);
    dir.write(stem + ".dbf", make_dbf(fields, records));
  }

  RunSummary run(const std::vector<std::string>& names) {
    // The folder takes index 0, so file k stands at index k, the number file_path and advance are
    // given.
    std::vector<std::string> selected = {dir.path().string()};
    selected.insert(selected.end(), names.begin(), names.end());
    steps.set_selected_files(selected);
    RunInputs inputs;
    inputs.input_path = steps.file_path(1);
    inputs.output_path = dir.file("out.cdf");
    inputs.input_format = registry.by_list_text(kMultiple);
    inputs.output_format = registry.by_list_text(kOutput);
    inputs.selected_files = selected;
    ConversionRun conversion(services, hooks);
    return conversion.run(inputs);
  }
};

}  // namespace

TEST(MultipleShapefiles, TablesMergeIntoOneFieldList) {
  Fixture f;
  f.add_file("a", {{"NAME", 8}, {"TYPE", 4}}, {{"Road", "1"}, {"Lake", "2"}}, 0);
  // The leading space and lower case do not make a new field: these values join NAME.
  f.add_file("b", {{" name", 8}, {"CODE", 4}}, {{"Track", "X"}, {"Road", "Y"}}, 10);
  f.services.layer_field = "NAME";
  f.run({"a.shp", "b.shp"});
  EXPECT_EQ(f.services.choose_calls, 1);
  EXPECT_EQ(f.selection.field_names(), (std::vector<std::string>{"NAME", "TYPE", "CODE"}));
  // File a gives Road, Lake and its closing empty value; file b then adds only Track, as Road and
  // the empty value are known.
  EXPECT_EQ(f.selection.values(0), (std::vector<std::string>{"Road", "Lake", "", "Track"}));
  EXPECT_EQ(f.selection.values(2), (std::vector<std::string>{"X", "Y", ""}));
}

TEST(MultipleShapefiles, FilesAreReadInOrderWithOneLayerMatching) {
  Fixture f;
  for (int k = 1; k <= 4; ++k)
    f.add_file("f" + std::to_string(k), {{"NAME", 8}}, {{"Road"}, {k % 2 ? "Lake" : "Well"}}, 10.0 * k);
  f.services.layer_field = "NAME";
  const RunSummary summary = f.run({"f1.shp", "f2.shp", "f3.shp", "f4.shp"});
  EXPECT_EQ(summary.files, 4);
  ASSERT_EQ(f.hooks.matched.size(), 1u);
  // Well is absent from the first file, so finding it here shows that later tables were read
  // before the matching.
  EXPECT_EQ(f.hooks.matched[0], (std::vector<std::string>{"Road", "Lake", "Well"}));
  ASSERT_EQ(f.written.size(), 8u);
  const std::map<std::string, std::string> code_of = {{"Road", "1000001"}, {"Lake", "1000002"}, {"Well", "1000003"}};
  for (std::size_t i = 0; i < f.written.size(); ++i) {
    // Two entities per file: i = 5 is file 3, x = 30 + 1 and, the file number being odd, layer
    // Lake.
    const int file = static_cast<int>(i / 2) + 1;
    EXPECT_EQ(f.written[i].x(0), 10.0 * file + static_cast<double>(i % 2)) << i;
    const std::string layer = i % 2 == 0 ? "Road" : (file % 2 ? "Lake" : "Well");
    EXPECT_EQ(f.written[i].layer, layer) << i;
    // The first file's codes serve every file.
    EXPECT_EQ(f.written[i].code, code_of.at(layer)) << i;
  }
  EXPECT_EQ(f.hooks.started, (std::vector<std::string>{f.dir.file("f1.shp"), f.dir.file("f2.shp"),
                                                       f.dir.file("f3.shp"), f.dir.file("f4.shp")}));
}

TEST(MultipleShapefiles, LoadingProgressStartsEachTableAtItsShare) {
  Fixture f;
  for (int k = 1; k <= 4; ++k) f.add_file("f" + std::to_string(k), {{"NAME", 8}}, {{"A"}, {"B"}}, 0);
  f.run({"f1.shp", "f2.shp", "f3.shp", "f4.shp"});
  // Three passes (two records and the one past them) per table, one field.
  ASSERT_EQ(f.services.scan_values.size(), 12u);
  // Table 3 begins at index 6 with (3 - 1) / 4 * 100 = 50.
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(f.services.scan_values[3 * (k - 1)], (k - 1) / 4.0f * 100) << k;
  EXPECT_FLOAT_EQ(f.services.scan_values.back(), 100);
  // "Loading Database..." is gone before the field dialog opens.
  EXPECT_EQ(f.services.choose_calls, 1);
  EXPECT_EQ(f.services.open_scans_at_choice, 0);
}

TEST(MultipleShapefiles, TextFieldLabelsEveryFile) {
  Fixture f;
  f.add_file("a", {{"NAME", 8}, {"LABEL", 8}}, {{"Road", "one"}}, 1);
  f.add_file("b", {{"NAME", 8}, {"LABEL", 8}}, {{"Lake", "two"}}, 2);
  f.services.text_field = "LABEL";
  f.run({"a.shp", "b.shp"});
  // Each file gives its shape and then the label, so the labels are at 1 and 3.
  ASSERT_EQ(f.written.size(), 4u);
  EXPECT_EQ(f.written[1].kind, kind::Text);
  EXPECT_EQ(f.written[1].text, "one");
  EXPECT_EQ(f.written[3].text, "two");
  EXPECT_EQ(f.written[3].layer, "Lake");
}

TEST(MultipleShapefiles, MissingTableOfALaterFileIsAClearError) {
  Fixture f;
  f.add_file("a", {{"NAME", 8}}, {{"Road"}}, 1);
  ShpBuilder b;
  b.point(5, 5);
  b.write(f.dir, "b");
  try {
    f.run({"a.shp", "b.shp"});
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_NE(std::string(e.what()).find("b.dbf"), std::string::npos) << e.what();
  }
}

TEST(MultipleShapefiles, AdvanceEndsPastTheLastFile) {
  Fixture f;
  f.steps.set_selected_files({"/data/maps", "a.shp", "b.shp"});
  ShapefileReader reader(f.services);
  std::string path = "unchanged";
  // Index 2 names b.shp, the last file; index 3 is past it and must leave the path alone.
  EXPECT_TRUE(f.steps.advance(reader, 2, path));
  EXPECT_EQ(path, "/data/maps/b.shp");
  EXPECT_FALSE(reader.layered());
  EXPECT_FALSE(f.steps.advance(reader, 3, path));
  EXPECT_EQ(path, "/data/maps/b.shp");
}
