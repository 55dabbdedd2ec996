// Every file of the fixtures, the examples and the corpus that a reader opens, converted into
// every output format with the reading on the run's thread and on a thread of its own: the same
// files, byte for byte, the same summary, the same error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AllFormats.h"
#include "support/RunSummaryLine.h"
#include "core/CodeTables.h"
#include "util/Error.h"

namespace fs = std::filesystem;
using namespace quillon;
using namespace quillon::test;

namespace {

const FormatRegistry& registry() {
  static const FormatRegistry r = [] {
    FormatRegistry formats;
    register_all_formats(formats);
    return formats;
  }();
  return r;
}

// The outputs, with the answers that change what their writers do.
struct Output {
  std::string format;  // short name
  std::string name;    // of the output file
  int shape_type = 3;
};

const std::vector<Output>& outputs() {
  static const std::vector<Output> all = [] {
    std::vector<Output> list = {{"shp", "polyline.shp", 3}, {"shp", "both.shp", 4}};
    for (const char* format : {"asc", "dxf", "cdf", "grd", "gpkg", "geojson", "kml", "fgb", "gml", "csv"}) {
      const FormatInfo* info = registry().by_short_name(format);
      if (info && info->make_writer) list.push_back({format, std::string("out.") + format});
    }
    return list;
  }();
  return all;
}

// Text files with bare line feeds (most of the corpus) are read as they are.
class AsTheyAreServices : public AllFormatsServices {
 public:
  using AllFormatsServices::AllFormatsServices;
  bool offer_line_end_repair() const override { return false; }
};

// Layer matching gives each layer a code of its own; entities with a code and no layer get
// their layer and colour from the example tables.
class MatchingHooks : public RunHooks {
 public:
  explicit MatchingHooks(Services& services) : m_tables(services) {}
  void match_layers(Collection& layers, Collection& codes, const std::string&, const std::string&) override {
    for (int i = 1; i <= layers.count(); ++i) codes.add(std::to_string(1000000 + (i % 9) * 100000));
  }
  CodeAssignment* CodeTables() override { return &m_tables; }

 private:
  quillon::CodeTables m_tables;
};

struct Result {
  std::map<std::string, std::string> files;  // name: bytes
  std::string summary;
  std::string error;
};


Result convert(const std::string& input, const FormatInfo& from, const Output& output, int threads) {
  TempDir dir;
  const ScopedTempFolder temporary(dir.path().string());
  const fs::path out_folder = dir.path() / "out";
  fs::create_directory(out_folder);
  AsTheyAreServices services(write_grid_table(dir));
  services.shape_type = output.shape_type;
  MatchingHooks hooks(services);
  ConversionRun run(services, hooks);
  RunInputs inputs;
  inputs.input_path = input;
  inputs.output_path = (out_folder / output.name).string();
  inputs.input_format = &from;
  inputs.output_format = registry().by_short_name(output.format);
  inputs.threads = threads;
  Result result;
  try {
    run.run(inputs);
  } catch (const QuillonError& e) {
    result.error = std::to_string(e.number()) + " " + e.source() + ": " + e.what();
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  result.summary = test::summary_line(run.last_summary());
  for (const auto& entry : fs::recursive_directory_iterator(out_folder))
    if (entry.is_regular_file())
      result.files[fs::relative(entry.path(), out_folder).string()] = read_file_bytes(entry.path().string());
  // Where an error names the file, the folders differ.
  const std::string folder = dir.path().string();
  for (std::size_t at; (at = result.error.find(folder)) != std::string::npos;) result.error.replace(at, folder.size(), "DIR");
  return result;
}

std::vector<std::string> readable_inputs() {
  std::vector<std::string> found;
  for (const char* root : {QUILLON_FIXTURES_DIR, QUILLON_SOURCE_DIR "/examples", QUILLON_CORPUS_DIR})
    for (const auto& entry : fs::recursive_directory_iterator(existing_folder(root))) {
      if (!entry.is_regular_file()) continue;
      const FormatInfo* format = registry().by_path_extension(entry.path().string(), /*for_output=*/false);
      if (format && format->make_reader) found.push_back(entry.path().string());
    }
  std::sort(found.begin(), found.end());
  return found;
}

class ReadAheadOutputs : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    // GeoPackage stamps its tables with the time of writing: one time for both runs.
    ::setenv("OGR_CURRENT_DATE", "2000-01-01T00:00:00.000Z", 1);
  }
};

TEST_P(ReadAheadOutputs, AreTheBytesOfTheRunThatDoesNotReadAhead) {
  const std::string& input = GetParam();
  const FormatInfo& from = *registry().by_path_extension(input, false);
  int compared = 0, failed = 0;
  for (const Output& output : outputs()) {
    const Result plain = convert(input, from, output, 1);
    const Result ahead = convert(input, from, output, 2);
    const std::string what = output.name + " from " + input;
    EXPECT_EQ(plain.error, ahead.error) << what;
    failed += !plain.error.empty();
    EXPECT_EQ(plain.summary, ahead.summary) << what;
    std::vector<std::string> plain_names, ahead_names;
    for (const auto& [name, bytes] : plain.files) plain_names.push_back(name);
    for (const auto& [name, bytes] : ahead.files) ahead_names.push_back(name);
    EXPECT_EQ(plain_names, ahead_names) << what;
    for (const auto& [name, bytes] : plain.files) {
      const auto other = ahead.files.find(name);
      if (other == ahead.files.end()) continue;
      EXPECT_TRUE(bytes == other->second) << what << ": " << name << " differs";
      ++compared;
    }
  }
  // Each input made files to compare, or the error the comparison covers.
  EXPECT_GT(compared + failed, 0) << input;
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReadAheadOutputs, ::testing::ValuesIn(readable_inputs()), [](const auto& info) {
  std::string name = fs::relative(info.param, QUILLON_SOURCE_DIR).string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
