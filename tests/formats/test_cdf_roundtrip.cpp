/*
 * Writes a list of figures and texts with CDFOutFilter, reads the file back with CDFInFilter and
 * compares the two lists field by field. The writer must be finished before the reader opens the
 * file. A second test checks that the format registry hands out both classes for the CDF entry.
 */
#include <gtest/gtest.h>

#include "formats/cdf/CDFInFilter.h"
#include "formats/cdf/CDFOutFilter.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"

namespace quillon {
namespace {

using test::ScriptedServices;
using test::TempDir;

tEntity figure(const std::string& code, std::uint8_t closed, std::vector<std::pair<double, double>> points) {
  tEntity e;
  e.bType = kind::Polyline;
  e.CDFCode = code;
  e.Closed = closed;
  for (const auto& [x, y] : points) e.AddPoint(x, y, 0);
  return e;
}

tEntity text(const std::string& code, const std::string& value, double x, double y, std::uint8_t just) {
  tEntity e;
  e.bType = kind::Text;
  e.CDFCode = code;
  e.Text = value;
  // A whole size and angle that fit the 5 and 3 character fields, so they come back exactly; a
  // fraction would be rounded or cut.
  e.TextSize = 14;
  e.TextAng = 30;
  e.TextJust = just;
  e.AddPoint(x, y, 0);
  return e;
}

TEST(CDFRoundTrip, WrittenFeaturesReadBackTheSame) {
  TempDir dir;
  WriteCodeTables({{"0100000", "Faults", 3, 4}, {"0200000", "Wells", 5, 6}}, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  ScriptedServices services;

  // Every coordinate fits in 15 characters as text, which is why the comparison below can ask for
  // exact equality.
  std::vector<tEntity> written{
      figure("0100000", 0, {{512345.678, 6123456.125}, {512400.5, 6123500}, {-12.25, 0.001}}),
      figure("0200000", 255, {{1, 1}, {2, 1}, {2, 2}}),
      text("0200000", "Well 7", 500, 600, 0x21),
      text("0100000", " ", 1, 1, 0),  // a blank text: a header line alone
      figure("0300000", 0, {{10, 20}}),
      text("0100000", "Fault A", -5, 7.5, 0),
  };
  {
    CDFOutFilter writer(services);
    writer.set_filename(dir.file("rt.cdf"));
    // The copy is needed because WriteEntity clears the entity it is given, and written is
    // compared later.
    for (tEntity e : written) writer.WriteEntity(e);
    writer.finish();
  }

  CDFInFilter reader(services, dir.file("$CDF.MAP"), dir.file("$LNGSL.DAT"));
  reader.set_filename(dir.file("rt.cdf"));
  std::vector<tEntity> read;
  tEntity e;
  do {
    reader.GetNextEntity(e);
    if (e.PointCount() >= 0) read.push_back(e);
    e.Clear();
  } while (!reader.Eof());

  std::vector<tEntity> expected;
  // The blank text leaves only a header, which the next header replaces, so nothing comes back for
  // it and later entries move up by one.
  for (const auto& w : written)
    if (w.bType != kind::Text || w.Text != " ") expected.push_back(w);
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const tEntity& want = expected[i];
    const tEntity& got = read[i];
    EXPECT_EQ(got.bType, want.bType) << i;
    EXPECT_EQ(got.CDFCode, want.CDFCode) << i;
    EXPECT_EQ(got.Closed != 0, want.Closed != 0) << i;
    // A closed figure reads back with its first point repeated at the end.
    const int extra = want.Closed ? 1 : 0;
    ASSERT_EQ(got.PointCount(), want.PointCount() + extra) << i;
    for (int p = 0; p <= want.PointCount(); ++p) {
      EXPECT_EQ(got.x(p), want.x(p)) << i << " point " << p;
      EXPECT_EQ(got.Y(p), want.Y(p)) << i << " point " << p;
    }
    if (extra) {
      EXPECT_EQ(got.x(got.PointCount()), want.x(0));
      EXPECT_EQ(got.Y(got.PointCount()), want.Y(0));
    }
    if (want.bType == kind::Text) {
      EXPECT_EQ(got.Text, want.Text);
      EXPECT_EQ(got.TextSize, want.TextSize);
      EXPECT_EQ(got.TextAng, want.TextAng);
      EXPECT_EQ(got.TextJust, want.TextJust);
    }
  }
  EXPECT_EQ(read[0].Layer, "Faults");
  // A figure takes the first colour of its table row; read[2] is a text under 0200000 and takes
  // the second, 6.
  EXPECT_EQ(read[0].RGB, 3);
  EXPECT_EQ(read[2].Layer, "Wells");
  EXPECT_EQ(read[2].RGB, 6);
  EXPECT_EQ(read[3].Layer, "");  // 0300000 is not in the table
}

TEST(CDFFormats, RegisteredAsReaderAndWriter) {
  FormatRegistry registry;
  register_all_formats(registry);
  const FormatInfo* cdf = registry.ByListText("Geographix CDF File (*.cdf)");
  ASSERT_NE(cdf, nullptr);
  // Both factories must be set before they are called below.
  ASSERT_TRUE(cdf->make_reader && cdf->make_writer);
  ScriptedServices services;
  EXPECT_NE(dynamic_cast<CDFInFilter*>(cdf->make_reader(services).get()), nullptr);
  EXPECT_NE(dynamic_cast<CDFOutFilter*>(cdf->make_writer(services).get()), nullptr);
  // The extension is matched without regard to case and leads to the same registry entry as the
  // list text.
  EXPECT_EQ(registry.ByPathExtension("MAP.CDF", true), cdf);
}

}  // namespace
}  // namespace quillon
