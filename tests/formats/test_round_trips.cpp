// Read, write, read again: for every fixture and corpus file of a format Quillon both reads and
// writes (Landmark ASCII, CDF, DXF), the second reading gives the entities of the first, in every
// field the format holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/Reader.h"
#include "core/Writer.h"
#include "formats/asc/AsciiReader.h"
#include "formats/asc/AsciiWriter.h"
#include "formats/cdf/CdfReader.h"
#include "formats/cdf/CdfWriter.h"
#include "formats/dxf/DxfReader.h"
#include "formats/dxf/DxfTestSupport.h"
#include "formats/dxf/DxfWriter.h"
#include "tables/Colours.h"
#include "util/Paths.h"

namespace fs = std::filesystem;
using namespace quillon;

namespace {

const std::string kTables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";

struct TextFormat {
  const char* name;  // the folder of its fixtures and corpus files, and the extension
  std::function<std::unique_ptr<Reader>(Services&)> reader;
  std::function<std::unique_ptr<Writer>(Services&)> writer;
};

const TextFormat kFormats[] = {
    {"asc", [](Services& s) { return std::make_unique<AsciiReader>(s); },
     [](Services& s) { return std::make_unique<AsciiWriter>(s); }},
    {"cdf", [](Services& s) { return std::make_unique<CdfReader>(s, kTables + "$CDF.MAP", kTables + "$LNGSL.DAT"); },
     [](Services& s) { return std::make_unique<CdfWriter>(s); }},
    {"dxf", [](Services& s) { return std::make_unique<DxfReader>(s); },
     [](Services&) { return std::make_unique<DxfWriter>(); }},
};

const TextFormat& format_named(const std::string& name) {
  for (const auto& f : kFormats)
    if (name == f.name) return f;
  throw std::invalid_argument(name);
}

std::vector<Entity> read_all(const TextFormat& format, Services& services, const std::string& path) {
  const auto reader = format.reader(services);
  reader->set_filename(path);
  std::vector<Entity> out;
  Entity e;
  do {
    reader->next_entity(e);
    if (e.last_vertex() >= 0) out.push_back(e);
    e.clear();
  } while (!reader->at_end());
  return out;
}

void write_all(const TextFormat& format, Services& services, const std::string& path, std::vector<Entity> entities) {
  const auto writer = format.writer(services);
  writer->set_filename(path);
  for (Entity& e : entities) EXPECT_GT(writer->write(e).records, 0) << "kind " << int(e.kind);
  writer->finish();
}

// The justification a text format keeps: its two letters, which share B for baseline and bottom.
std::uint8_t as_letters(std::uint8_t code) { return parse_just(just_letters(code)); }

// Landmark ASCII names a colour by a word: the entity's own colour word when it is one the
// format knows, else the palette name nearest its RGB.
std::string colour_word(const Entity& e) {
  const std::string word(trim_spaces(e.layer));
  return colour_name_rgb(word) == e.rgb ? ascii_upper(word) : nearest_colour_name(e.rgb);
}

// Numbers go to the text formats with 15 significant digits: a value read with more comes back
// within the fifteenth.
void expect_same_vertices(const Entity& second, const Entity& first) {
  ASSERT_EQ(second.last_vertex(), first.last_vertex());
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-14 * std::max(1.0, std::fabs(b)); };
  for (std::int32_t i = 0; i <= first.last_vertex(); ++i)
    EXPECT_TRUE(near(second.x(i), first.x(i)) && near(second.y(i), first.y(i)))
        << "vertex " << i << ": " << second.x(i) << ", " << second.y(i) << " for " << first.x(i) << ", " << first.y(i);
}

void expect_same(const std::string& format, const Entity& first, const Entity& second) {
  EXPECT_EQ(second.kind, first.kind);
  expect_same_vertices(second, first);
  EXPECT_EQ(second.closed != 0, first.closed != 0);
  if (first.kind == kind::Text) {
    EXPECT_EQ(second.text, first.text);
    EXPECT_EQ(second.text_size, first.text_size);
    EXPECT_EQ(second.text_angle, first.text_angle);
  }
  if (format == "asc") {
    EXPECT_EQ(ascii_upper(second.layer), colour_word(first));
    EXPECT_EQ(second.rgb, colour_name_rgb(colour_word(first)));
    if (first.kind == kind::Text) {
      EXPECT_EQ(second.justification, as_letters(first.justification));
    }
  } else if (format == "cdf") {
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(second.layer, first.layer);
    EXPECT_EQ(second.rgb, first.rgb);
    if (first.kind == kind::Text) {
      EXPECT_EQ(second.justification, as_letters(first.justification));
    }
  } else {
    EXPECT_EQ(second.layer, first.layer);
    EXPECT_EQ(second.line_style, first.line_style.empty() ? "CONTINUOUS" : first.line_style);
    // By block outside a block draws in 7; DXF writes 7 for an entity without colour or RGB.
    EXPECT_EQ(second.colour_index, first.colour_index == 0 && first.rgb == 0 ? 7 : first.colour_index);
    // Singles (z, radius, angles) go out with 7 significant digits.
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b)); };
    for (std::int32_t i = 0; i <= first.last_vertex(); ++i) EXPECT_TRUE(near(second.z(i), first.z(i))) << "z " << i;
    if (first.kind == kind::Text) {
      EXPECT_EQ(second.justification, first.justification);
    }
    EXPECT_TRUE(near(second.radius, first.radius)) << second.radius << " for " << first.radius;
    if (first.kind == kind::Arc) {
      EXPECT_TRUE(near(second.start_angle, first.start_angle)) << second.start_angle << " for " << first.start_angle;
      EXPECT_TRUE(near(second.end_angle, first.end_angle)) << second.end_angle << " for " << first.end_angle;
    }
  }
}

struct Sample {
  std::string format;
  fs::path path;
};

std::vector<Sample> samples() {
  std::vector<Sample> found;
  for (const auto& f : kFormats)
    for (const std::string& root : {std::string(QUILLON_FIXTURES_DIR), std::string(QUILLON_CORPUS_DIR)}) {
      const fs::path folder = fs::path(root) / f.name;
      if (!fs::is_directory(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder))
        if (i_equals(entry.path().extension().string(), std::string(".") + f.name)) found.push_back({f.name, entry.path()});
    }
  std::sort(found.begin(), found.end(), [](const Sample& a, const Sample& b) { return a.path < b.path; });
  return found;
}

}  // namespace

TEST(RoundTrip, EveryFileOfATextFormatReadsBackTheSameAfterWriting) {
  int tried = 0;
  for (const Sample& sample : samples()) {
    SCOPED_TRACE(sample.path.string());
    const TextFormat& format = format_named(sample.format);
    test::TempDir dir;
    // A copy: a DXF with bare line feeds is repaired in place, and the corpus is read-only.
    const std::string input = dir.file("in." + sample.format);
    fs::copy_file(sample.path, input);
    fs::permissions(input, fs::perms::owner_read | fs::perms::owner_write);
    test::DxfServices services;
    std::vector<Entity> first;
    try {
      first = read_all(format, services, input);
    } catch (const QuillonError&) {
      continue;  // a file broken on purpose: no first reading to keep
    }
    ++tried;
    const std::string output = dir.file("out." + sample.format);
    write_all(format, services, output, first);
    const std::vector<Entity> second = read_all(format, services, output);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      SCOPED_TRACE("entity " + std::to_string(i));
      expect_same(sample.format, first[i], second[i]);
    }
  }
  EXPECT_GE(tried, 3);
}

struct JustCase {
  const char* format;
  std::uint8_t code;
  friend void PrintTo(const JustCase& c, std::ostream* os) { *os << c.format << " " << int(c.code); }
};

class RoundTripJustification : public ::testing::TestWithParam<JustCase> {};

// A text of each placement, read, written and read twice: the code stays after the first reading.
TEST_P(RoundTripJustification, TwoPassesKeepTheCode) {
  const TextFormat& format = format_named(GetParam().format);
  test::TempDir dir;
  test::DxfServices services;
  Entity text;
  text.kind = kind::Text;
  text.text = "Well 7";
  text.text_size = 12;
  text.code = "0100000";
  text.justification = GetParam().code;
  text.add_vertex(500, 600, 0);
  const std::string ext = std::string(".") + GetParam().format;
  write_all(format, services, dir.file("0" + ext), {text});
  std::vector<Entity> read = read_all(format, services, dir.file("0" + ext));
  ASSERT_EQ(read.size(), 1u);
  const std::uint8_t first = read[0].justification;
  EXPECT_EQ(first, GetParam().code);
  for (const char* pass : {"1", "2"}) {
    SCOPED_TRACE(pass);
    write_all(format, services, dir.file(pass + ext), read);
    read = read_all(format, services, dir.file(pass + ext));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].justification, first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RoundTripJustification,
    ::testing::ValuesIn([] {
      std::vector<JustCase> cases;
      for (const char* format : {"asc", "cdf", "dxf"})
        for (std::uint8_t vertical : {0x10, 0x20, 0x30})
          for (std::uint8_t horizontal : {0, 1, 2}) cases.push_back({format, static_cast<std::uint8_t>(vertical | horizontal)});
      return cases;
    }()),
    [](const auto& info) { return std::string(info.param.format) + "_" + std::to_string(info.param.code); });
