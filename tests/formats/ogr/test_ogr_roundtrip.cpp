// Every reader's sample files through a GeoPackage and a GeoJSON file: ogrinfo finds the features
// the entities make (counts, geometry types, fields, coordinates), and reading the file back gives
// the same entities for what the format holds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "core/ArcExpansion.h"
#include "formats/AllFormats.h"
#include "formats/ogr/OgrTestSupport.h"
#include "util/Paths.h"

namespace quillon::test {
namespace {

// What the run hands the writer.
class RecordingWriter : public Writer {
 public:
  std::vector<Entity> entities;
  void set_filename(const std::string& path) override { m_path = path; }
  const std::string& filename() const override { return m_path; }
  WriteOutcome write(Entity& entity) override {
    entities.push_back(entity);
    return WriteOutcome::written(1);
  }

 private:
  std::string m_path;
};

// One feature as the format holds it.
struct Feature {
  std::string type;  // "POINT", "LINESTRING", "POLYGON"
  std::string layer;
  std::vector<std::pair<double, double>> vertices;
  std::int32_t rgb = 0;
  bool text = false;
  std::string text_value;
  std::int32_t text_size = 0;
  double text_angle = 0;
  std::uint8_t justification = 0;
};

// The features the writer makes of the entities: a point per vertex of a points entity, texts as
// points, circles and arcs as their 10-degree polylines, closed figures of three vertices or more
// as polygons whose ring ends where it began.
std::vector<Feature> features_of(std::vector<Entity> entities) {
  std::vector<Feature> features;
  ArcExpander arcs(ArcStepping::Degrees);
  for (Entity& e : entities) {
    if (e.kind == kind::Circle || e.kind == kind::Arc) arcs.expand(e);
    Feature f;
    f.layer = e.layer;
    f.rgb = e.rgb;
    if (e.kind == kind::Points) {
      for (std::int32_t i = 0; i <= e.last_vertex(); ++i) {
        f.type = "POINT";
        f.vertices = {{e.x(i), e.y(i)}};
        features.push_back(f);
      }
      continue;
    }
    f.vertices = vertices_of(e);
    if (e.kind == kind::Text) {
      f.type = "POINT";
      f.vertices.resize(1);
      f.text = true;
      f.text_value = e.text;
      f.text_size = e.text_size;
      f.text_angle = e.text_angle;
      f.justification = e.justification;
    } else if (f.vertices.size() == 1) {
      f.type = "POINT";
    } else if (e.closed != 0 && f.vertices.size() >= 3) {
      f.type = "POLYGON";
      if (f.vertices.front() != f.vertices.back()) f.vertices.push_back(f.vertices.front());
    } else {
      f.type = "LINESTRING";
    }
    features.push_back(f);
  }
  return features;
}

// A GeoPackage holds a layer per entity layer, in the order the layers first come.
std::vector<Feature> grouped_by_layer(const std::vector<Feature>& features) {
  std::vector<std::string> order;
  for (const Feature& f : features)
    if (std::find(order.begin(), order.end(), f.layer) == order.end()) order.push_back(f.layer);
  std::vector<Feature> grouped;
  for (const std::string& layer : order)
    for (const Feature& f : features)
      if (f.layer == layer) grouped.push_back(f);
  return grouped;
}

// ogrinfo's features: each one's field lines and geometry.
struct Shown {
  std::map<std::string, std::string> fields;
  std::string type;
  std::vector<std::pair<double, double>> vertices;
};

std::vector<Shown> shown_features(const std::string& info) {
  std::vector<Shown> shown;
  static const std::regex field(R"(^  (\w+) \((\w+)\) = (.*)$)");
  static const std::regex geometry(R"(^  (POINT|LINESTRING|POLYGON) \(+(.*?)\)+$)");
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.rfind("OGRFeature(", 0) == 0) {
      shown.emplace_back();
    } else if (!shown.empty() && std::regex_match(line, m, geometry)) {
      shown.back().type = m[1];
      std::istringstream pairs(std::regex_replace(std::string(m[2]), std::regex("[(),]"), " "));
      double x = 0, y = 0;
      while (pairs >> x >> y) shown.back().vertices.emplace_back(x, y);
    } else if (!shown.empty() && std::regex_match(line, m, field)) {
      shown.back().fields[m[1]] = m[3];
    }
  }
  return shown;
}

// ogrinfo and GeoJSON write 15 significant digits.
void expect_same_vertices(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].first, b[i].first, 1e-9 * std::max(1.0, std::fabs(b[i].first))) << i;
    EXPECT_NEAR(a[i].second, b[i].second, 1e-9 * std::max(1.0, std::fabs(b[i].second))) << i;
  }
}

std::string colour_field(std::int32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return text;
}

struct Output {
  const char* format;
  const char* extension;
  bool grouped;      // features in layers of their own, so grouped by entity layer
  bool keeps_schema;  // the fields are declared; GeoJSON's are those with a value somewhere
};

class GisRoundTrip : public ::testing::TestWithParam<Output> {};

TEST_P(GisRoundTrip, EveryReadersSamplesKeepWhatTheFormatHolds) {
  const Output& to = GetParam();
  TempDir dir;
  std::vector<SampleInput> inputs = make_sample_inputs(dir);
  inputs.push_back({"asc", dir.write("mixed.asc", read_file_bytes(existing_file(QUILLON_FIXTURES_DIR "/asc/mixed_forms.asc")))});
  inputs.push_back({"cdf", dir.write("sample.cdf", read_file_bytes(existing_file(QUILLON_FIXTURES_DIR "/cdf/sample.cdf")))});
  FormatRegistry registry;
  register_all_formats(registry);
  std::size_t features_seen = 0;

  for (const SampleInput& input : inputs) {
    SCOPED_TRACE(input.path);
    AllFormatsServices services(write_grid_table(dir, "grid-" + input.format + ".dbf"));
    RunHooks hooks;
    RecordingWriter received;
    ConversionRun(services, hooks).run_into({input.path, {}, registry.by_short_name(input.format), nullptr, {}}, received);
    std::vector<Feature> expected = features_of(received.entities);
    if (to.grouped) expected = grouped_by_layer(expected);

    const std::string output = dir.file(file_name_part(strip_extension(input.path)) + "-" + input.format + to.extension);
    ASSERT_TRUE(convert_formats(services, hooks, input.path, input.format, output, to.format).checks_passed);

    // What GDAL's own program finds in the file.
    const std::string info = ogrinfo(dir, output);
    std::size_t counted = 0;
    static const std::regex count("Feature Count: (\\d+)");
    for (std::sregex_iterator it(info.begin(), info.end(), count), end; it != end; ++it) counted += std::stoul((*it)[1]);
    EXPECT_EQ(counted, expected.size());
    const bool texts = std::any_of(expected.begin(), expected.end(), [](const Feature& f) { return f.text; });
    if (to.keeps_schema || !expected.empty())
      for (const char* field : {"layer: String", "code: String", "colour: String"}) expect_contains(info, field);
    if (to.keeps_schema || texts)
      for (const char* field : {"text: String", "text_size: Integer", "text_angle: Real", "justification: Integer"})
        expect_contains(info, field);
    std::vector<Shown> shown = shown_features(info);
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE("feature " + std::to_string(i));
      EXPECT_EQ(shown[i].type, expected[i].type);
      EXPECT_EQ(shown[i].fields["layer"], expected[i].layer);
      EXPECT_EQ(shown[i].fields["colour"], colour_field(expected[i].rgb));
      expect_same_vertices(shown[i].vertices, expected[i].vertices);
      if (expected[i].text) {
        EXPECT_EQ(shown[i].fields["text"], expected[i].text_value);
      }
    }
    features_seen += shown.size();

    // Read back, the layers from the layer field: the same entities.
    GisServices back;
    back.layer_field = "layer";
    const std::vector<Entity> read = read_gis(back, output);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      SCOPED_TRACE("entity " + std::to_string(i));
      const Feature& f = expected[i];
      EXPECT_EQ(read[i].kind, f.text ? kind::Text : f.type == "POINT" ? kind::Points : kind::Polyline);
      EXPECT_EQ(read[i].closed != 0, f.type == "POLYGON");
      EXPECT_EQ(read[i].layer, f.layer);
      EXPECT_EQ(read[i].rgb, f.rgb);
      expect_same_vertices(vertices_of(read[i]), f.vertices);
      if (!f.text) continue;
      EXPECT_EQ(read[i].text, f.text_value);
      EXPECT_EQ(read[i].text_size, f.text_size);
      EXPECT_EQ(read[i].text_angle, f.text_angle);
      EXPECT_EQ(read[i].justification, f.justification);
    }
  }
  // The samples hold every kind: the comparisons above had features to compare.
  EXPECT_GT(features_seen, 40u);
}

INSTANTIATE_TEST_SUITE_P(Outputs, GisRoundTrip,
                         ::testing::Values(Output{"gpkg", ".gpkg", true, true}, Output{"geojson", ".geojson", false, false}),
                         [](const auto& info) { return std::string(info.param.format); });

}  // namespace
}  // namespace quillon::test
