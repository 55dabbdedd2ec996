// quillon-cli run with LC_ALL=de_DE.UTF-8 writes the same bytes as with LC_ALL=C, for every
// sample input into every writer.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>

#include "formats/AllFormats.h"

namespace fs = std::filesystem;
using namespace quillon;
using namespace quillon::test;

namespace {

constexpr const char* kGerman = "de_DE.UTF-8";

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// True when the locale is installed and prints a decimal comma, tried on a locale object of its
// own so the test program's locale stays as it is.
bool german_prints_a_comma() {
  const locale_t german = ::newlocale(LC_ALL_MASK, kGerman, nullptr);
  if (german == locale_t{}) return false;
  const locale_t old = ::uselocale(german);
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  ::uselocale(old);
  ::freelocale(german);
  return std::string(text) == "1,5";
}

// Every sample input into every writer through the program under the locale, into folder.
void convert_all(const std::vector<SampleInput>& inputs, const std::string& grid, const fs::path& folder,
                 const char* locale) {
  fs::create_directories(folder);
  for (const SampleInput& input : inputs) {
    for (const std::string& writer : kAllWriters) {
      const std::string out = (folder / (input.format + "-to." + writer)).string();
      // A GeoPackage holds the time it was written: GDAL takes a fixed one from OGR_CURRENT_DATE.
      const std::string command =
          "LC_ALL=" + std::string(locale) + " OGR_CURRENT_DATE=2001-01-01T00:00:00Z XDG_CONFIG_HOME=" + quoted((folder / "config").string()) + " " +
          quoted(std::string(QUILLON_BIN_DIR) + "/quillon-cli") + " convert " + quoted(input.path) + " " + quoted(out) +
          " --no-progress -q --cdf-map " + quoted(QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP") + " --lngsl " +
          quoted(QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT") + " --tr-table " + quoted(grid) +
          " --township TWP --range RGE --section SEC --shape-type point </dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
  }
}

std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file_bytes(entry.path().string());
  return files;
}

}  // namespace

TEST(CliLocale, GermanLocaleWritesTheBytesOfTheCLocale) {
  if (!german_prints_a_comma()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
  TempDir dir;
  TempDir samples;
  const std::string grid = write_grid_table(dir);
  const std::vector<SampleInput> inputs = make_sample_inputs(samples);
  convert_all(inputs, grid, dir.path() / "german", kGerman);
  convert_all(inputs, grid, dir.path() / "c", "C");

  const auto german = files_in(dir.path() / "german");
  const auto c = files_in(dir.path() / "c");
  EXPECT_GT(c.size(), inputs.size() * kAllWriters.size());
  ASSERT_EQ(german.size(), c.size());
  for (const auto& [name, bytes] : c) {
    ASSERT_EQ(german.count(name), 1u) << name;
    EXPECT_TRUE(german.at(name) == bytes) << name;
  }
  EXPECT_NE(c.at("asc-to.asc").find(".5"), std::string::npos);
  EXPECT_NE(c.at("dxf-to.dxf").find(".5"), std::string::npos);
}
