#pragma once
// Helpers of the GIS format tests: GDAL's own programs run on the files (ogrinfo, ogr2ogr,
// gdaltransform), services that answer the GIS questions, and entities written and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/ogr/OgrReader.h"
#include "formats/ogr/OgrWriter.h"
#include "formats/shp/ShpTestFiles.h"
#include "geo/CoordinateSystem.h"
#include "support/TestSupport.h"
#include "util/NumberText.h"

namespace quillon::test {

struct CommandOutput {
  int status;
  std::string out, err;
};

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a command with its output and errors caught in files of the test folder.
inline CommandOutput run_command(const TempDir& dir, const std::string& command) {
  const std::string out = dir.file("command.out"), err = dir.file("command.err");
  const int status = std::system((command + " >" + quoted(out) + " 2>" + quoted(err)).c_str());
  return {status, read_file_bytes(out), read_file_bytes(err)};
}

// What `ogrinfo -ro -al` says of a data set; it must say it without errors.
inline std::string ogrinfo(const TempDir& dir, const std::string& path, const std::string& options = "-ro -al") {
  const CommandOutput info = run_command(dir, "ogrinfo " + options + " " + quoted(path));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.err.find("ERROR"), std::string::npos) << info.err;
  return info.out;
}

inline void expect_contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

// How often part occurs in text.
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The points moved by gdaltransform from one system to another, x first.
inline std::vector<std::pair<double, double>> gdaltransform(const TempDir& dir,
                                                            const std::vector<std::pair<double, double>>& points,
                                                            const std::string& from, const std::string& to) {
  std::string input;
  for (const auto& [x, y] : points) input += format_number(x) + " " + format_number(y) + "\n";
  const std::string list = dir.write("points.txt", input);
  const CommandOutput moved = run_command(dir, "gdaltransform -output_xy -s_srs " + quoted(from) + " -t_srs " +
                                                   quoted(to) + " <" + quoted(list));
  EXPECT_EQ(moved.status, 0) << moved.err;
  std::vector<std::pair<double, double>> result;
  std::istringstream lines(moved.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    result.emplace_back(parse_strict(line.substr(0, space)), parse_strict(line.substr(space + 1)));
  }
  EXPECT_EQ(result.size(), points.size()) << moved.out << moved.err;
  return result;
}

// Shapefile services that also answer the GIS questions.
class GisServices : public ShpServices {
 public:
  GisOutputChoice output;
  std::vector<std::string> layers;  // the layers to read; empty: all

  GisOutputChoice ask_gis_output() override { return output; }
  std::vector<std::string> choose_gis_layers(const std::vector<std::string>& available) override {
    return layers.empty() ? available : layers;
  }
};

// The entities written through GDAL's driver into path, in the system when one is given.
inline void write_gis(Services& services, const std::string& driver, const std::string& path,
                      std::vector<Entity> entities, const std::string& system = {},
                      std::vector<std::string> layer_options = {}) {
  OgrWriter writer(services, driver, std::move(layer_options));
  writer.set_filename(path);
  if (!system.empty()) writer.set_coordinate_system(CoordinateSystem::from_text(system));
  for (Entity& e : entities) writer.write(e);
  writer.finish();
}

// Every entity of a data set, in the reader's order.
inline std::vector<Entity> read_gis(Services& services, const std::string& path, const std::string& driver = {}) {
  OgrReader reader(services, driver);
  reader.set_filename(path);
  return read_until_eof(reader);
}

inline std::vector<std::pair<double, double>> vertices_of(const Entity& e) {
  std::vector<std::pair<double, double>> v;
  for (std::int32_t i = 0; i <= e.last_vertex(); ++i) v.emplace_back(e.x(i), e.y(i));
  return v;
}

}  // namespace quillon::test
