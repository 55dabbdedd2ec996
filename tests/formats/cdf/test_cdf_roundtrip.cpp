/*
 * Writes entities with CdfWriter, reads the file back with CdfReader and compares the two lists,
 * then checks that the format registry offers both classes. The figure and text helpers build the
 * input, and a small code table supplies layers and colours on reading. Two differences are
 * expected: a blank text does not come back, and a closed figure returns with its first point
 * repeated.
 */
#include <gtest/gtest.h>

#include "formats/cdf/CdfReader.h"
#include "formats/cdf/CdfWriter.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::ScriptedServices;
using test::TempDir;

Entity figure(const std::string& code, std::uint8_t closed, std::vector<std::pair<double, double>> points) {
  Entity e;
  e.kind = kind::Polyline;
  e.code = code;
  e.closed = closed;
  for (const auto& [x, y] : points) e.add_vertex(x, y, 0);
  return e;
}

Entity text(const std::string& code, const std::string& value, double x, double y, std::uint8_t just) {
  Entity e;
  e.kind = kind::Text;
  e.code = code;
  e.text = value;
  e.text_size = 14;
  e.text_angle = 30;
  e.justification = just;
  e.add_vertex(x, y, 0);
  return e;
}

TEST(CdfRoundTrip, WrittenFeaturesReadBackTheSame) {
  TempDir dir;
  // Line and text colours differ within each row, so the checks at the end can tell which of the
  // two the reader picked.
  write_code_tables({{"0100000", "Faults", 3, 4}, {"0200000", "Wells", 5, 6}}, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  ScriptedServices services;

  // Coordinates are later compared exactly, so their decimal text must fit the 15-character field.
  std::vector<Entity> written{
      figure("0100000", 0, {{512345.678, 6123456.125}, {512400.5, 6123500}, {-12.25, 0.001}}),
      figure("0200000", 255, {{1, 1}, {2, 1}, {2, 2}}),
      text("0200000", "Well 7", 500, 600, 0x21),
      text("0100000", " ", 1, 1, 0),  // a blank text: a header line alone
      figure("0300000", 0, {{10, 20}}),
      text("0100000", "Fault A", -5, 7.5, 0x10),  // "LB": bottom, as baseline and bottom share B
  };
  {
    CdfWriter writer(services);
    writer.set_filename(dir.file("rt.cdf"));
    // Loops over copies, because write clears the entity it is given and the originals are needed
    // for the comparison.
    for (Entity e : written) writer.write(e);
    writer.finish();
  }

  CdfReader reader(services, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  reader.set_filename(dir.file("rt.cdf"));
  std::vector<Entity> read;
  Entity e;
  do {
    reader.next_entity(e);
    if (e.last_vertex() >= 0) read.push_back(e);
    e.clear();
  } while (!reader.at_end());

  std::vector<Entity> expected;
  // The blank text leaves a header without coordinates, which the reader passes over. Later
  // entries move up by one: written[4] becomes read[3].
  for (const auto& w : written)
    if (w.kind != kind::Text || w.text != " ") expected.push_back(w);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Entity& want = expected[i];
    const Entity& got = read[i];
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.code, want.code) << i;
    // Compares open against closed and not the exact byte, since the file stores a single flag
    // digit.
    EXPECT_EQ(got.closed != 0, want.closed != 0) << i;
    // A closed figure reads back with its first point repeated at the end.
    const int extra = want.closed ? 1 : 0;
    ASSERT_EQ(got.last_vertex(), want.last_vertex() + extra) << i;
    for (int p = 0; p <= want.last_vertex(); ++p) {
      EXPECT_EQ(got.x(p), want.x(p)) << i << " point " << p;
      EXPECT_EQ(got.y(p), want.y(p)) << i << " point " << p;
    }
    if (extra) {
      EXPECT_EQ(got.x(got.last_vertex()), want.x(0));
      EXPECT_EQ(got.y(got.last_vertex()), want.y(0));
    }
    if (want.kind == kind::Text) {
      EXPECT_EQ(got.text, want.text);
      EXPECT_EQ(got.text_size, want.text_size);
      EXPECT_EQ(got.text_angle, want.text_angle);
      EXPECT_EQ(got.justification, want.justification);
    }
  }
  EXPECT_EQ(read[0].layer, "Faults");
  EXPECT_EQ(read[0].rgb, 3);
  EXPECT_EQ(read[2].layer, "Wells");
  // The third entity is a text, so it takes the text colour 6 and not the line colour 5 of Wells.
  EXPECT_EQ(read[2].rgb, 6);
  EXPECT_EQ(read[3].layer, "");  // 0300000 is not in the table
}

// Both lookups must give the same registry entry, and the upper-case extension in "MAP.CDF" has to
// match "*.cdf".
TEST(CdfFormats, RegisteredAsReaderAndWriter) {
  FormatRegistry registry;
  register_all_formats(registry);
  const FormatInfo* cdf = registry.by_list_text("Geographix CDF File (*.cdf)");
  ASSERT_NE(cdf, nullptr);
  ASSERT_TRUE(cdf->make_reader && cdf->make_writer);
  ScriptedServices services;
  EXPECT_NE(dynamic_cast<CdfReader*>(cdf->make_reader(services).get()), nullptr);
  EXPECT_NE(dynamic_cast<CdfWriter*>(cdf->make_writer(services).get()), nullptr);
  EXPECT_EQ(registry.by_path_extension("MAP.CDF", true), cdf);
}

}  // namespace
}  // namespace quillon
