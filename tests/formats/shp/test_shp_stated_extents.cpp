// The bounding box of a Shapefile's header, as the preview takes its extents from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ShpTestFiles.h"
#include "formats/shp/ShapefileReader.h"

namespace quillon::test {
namespace {

// finish() comes before the path is returned because the tests read the header from the file. A
// second call in the same directory writes roads.shp anew, which undoes an earlier patch.
std::string written_shapefile(const TempDir& dir) {
  ShpServices services;
  const std::string path = dir.file("roads.shp");
  ShapefileWriter writer(services);
  writer.set_filename(path);
  Entity line = make_entity(kind::Polyline, "ROADS", {{-120.5, 40, 0}, {-119, 41.25, 0}});
  writer.write(line);
  writer.finish();
  return path;
}

// Overwrites eight bytes in place, so the file keeps its size; at + 8 must lie within it. The
// bytes are copied in the machine's own order, which has to be the little-endian order of the
// file's doubles.
void patch_double(const std::string& path, std::size_t at, double value) {
  std::string bytes = read_file_bytes(path);
  std::memcpy(bytes.data() + at, &value, 8);
  write_file_bytes(path, bytes);
}

TEST(ShpStatedExtents, TheHeaderBoxOfAWrittenSet) {
  TempDir dir;
  const std::string path = written_shapefile(dir);
  ShpServices services;
  const std::optional<Extents> box = ShapefileReader(services).stated_extents(path);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min_x, -120.5);
  EXPECT_EQ(box->min_y, 40);
  EXPECT_EQ(box->max_x, -119);
  EXPECT_EQ(box->max_y, 41.25);
}

TEST(ShpStatedExtents, NoneFromABrokenOrImplausibleHeader) {
  TempDir dir;
  ShpServices services;
  const ShapefileReader reader(services);
  const std::string path = written_shapefile(dir);
  patch_double(path, 36, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(reader.stated_extents(path));
  // Byte 36 holds the box's min x, so 1e300 lies beyond the max x of -119.
  patch_double(path, 36, 1e300);  // min past max
  EXPECT_FALSE(reader.stated_extents(path));

  // Not a Shapefile's file code, a header cut short, no file.
  std::string other = read_file_bytes(written_shapefile(dir));
  // The file code 9994 is stored as 00 00 27 0A; clearing the last byte makes it 9984.
  other[3] = 0;
  EXPECT_FALSE(reader.stated_extents(dir.write("other.shp", other)));
  // Sixty bytes end just before max y, which takes bytes 60 to 67.
  EXPECT_FALSE(reader.stated_extents(dir.write("short.shp", other.substr(0, 60))));
  EXPECT_FALSE(reader.stated_extents(dir.file("none.shp")));
}

}  // namespace
}  // namespace quillon::test
