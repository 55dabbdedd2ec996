// The extents a DXF header states: both variables there and plausible, or none at all.
#include <gtest/gtest.h>

#include "formats/dxf/DxfReader.h"
#include "formats/dxf/DxfWriter.h"
#include "support/TestSupport.h"

namespace quillon::test {
namespace {

// The box is compared only where stated is true, so the cases without extents leave it as {}.
struct HeaderCase {
  const char* name;
  std::vector<std::string> lines;
  bool stated;
  Extents box;
};

// Puts the variables into an otherwise complete file: an empty ENTITIES section and EOF follow, so
// a case that states no extents does so because of its variables and not because the file breaks
// off.
std::vector<std::string> header(std::vector<std::string> variables) {
  std::vector<std::string> lines{"  0", "SECTION", "  2", "HEADER"};
  lines.insert(lines.end(), variables.begin(), variables.end());
  for (const char* l : {"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}) lines.push_back(l);
  return lines;
}

class DxfHeaderExtents : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DxfHeaderExtents, StatedOnlyWhenBothArePlausible) {
  TempDir dir;
  ScriptedServices services;
  const std::string path = dir.write("map.dxf", cr_lf(GetParam().lines));
  const std::optional<Extents> box = DxfReader(services).stated_extents(path);
  // Presence is asserted before any value is read, because reading through an empty optional is
  // undefined. A case that rightly states nothing leaves at the next line.
  ASSERT_EQ(box.has_value(), GetParam().stated);
  if (!box) return;
  EXPECT_EQ(box->min_x, GetParam().box.min_x);
  EXPECT_EQ(box->min_y, GetParam().box.min_y);
  EXPECT_EQ(box->max_x, GetParam().box.max_x);
  EXPECT_EQ(box->max_y, GetParam().box.max_y);
}

// In the first case the exponent form 2E+2 must come out as 200, and the group 30 lines add
// nothing to the flat box. In "unset" the minimum of 1E+20 lies above the maximum of -1E+20, so
// both variables are there and still no box is given.
INSTANTIATE_TEST_SUITE_P(
    Headers, DxfHeaderExtents,
    ::testing::Values(
        HeaderCase{"both", header({"  9", "$ACADVER", "  1", "AC1009", "  9", "$EXTMIN", " 10", "  -12.5", " 20", "3",
                                   " 30", "0", "  9", "$EXTMAX", " 10", "100", " 20", "2E+2", " 30", "0"}),
                   true, Extents{-12.5, 3, 100, 200}},
        HeaderCase{"lower case names", header({"  9", "$extmin", " 10", "1", " 20", "2", "  9", "$extmax", " 10", "3", " 20", "4"}),
                   true, Extents{1, 2, 3, 4}},
        HeaderCase{"max missing", header({"  9", "$EXTMIN", " 10", "1", " 20", "2"}), false, {}},
        HeaderCase{"y missing", header({"  9", "$EXTMIN", " 10", "1", "  9", "$EXTMAX", " 10", "3", " 20", "4"}), false, {}},
        // AutoCAD's drawing with nothing in it.
        HeaderCase{"unset", header({"  9", "$EXTMIN", " 10", "1E+20", " 20", "1E+20", "  9", "$EXTMAX", " 10", "-1E+20",
                                    " 20", "-1E+20"}),
                   false, {}},
        HeaderCase{"not a number", header({"  9", "$EXTMIN", " 10", "x", " 20", "2", "  9", "$EXTMAX", " 10", "3", " 20", "4"}),
                   false, {}},
        HeaderCase{"no header section", {"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}, false, {}},
        HeaderCase{"cut off", {"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", " 10"}, false, {}},
        HeaderCase{"empty file", {}, false, {}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "max
      // missing" becomes max_missing.
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(DxfHeaderExtents, OurWriterStatesWhatItWrote) {
  TempDir dir;
  ScriptedServices services;
  services.program_folder_path = QUILLON_BIN_DIR;
  const std::string path = dir.file("out.dxf");
  {
    // The inner block destroys the writer before the reader opens the same path. finish() comes
    // after the last write, since the extents are known only once every vertex has been seen.
    DxfWriter writer;
    writer.set_filename(path);
    // With two vertices the box follows directly: x from 500000 to 500250.5 and y up to 6000100.
    // The half in the larger x shows that the header keeps fractions at map-sized coordinates.
    Entity line = make_entity(kind::Polyline, "0", {{500000, 6000000, 0}, {500250.5, 6000100, 0}});
    writer.write(line);
    writer.finish();
  }
  const std::optional<Extents> box = DxfReader(services).stated_extents(path);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min_x, 500000);
  EXPECT_EQ(box->max_x, 500250.5);
  EXPECT_EQ(box->max_y, 6000100);
}

}  // namespace
}  // namespace quillon::test
