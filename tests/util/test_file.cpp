#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "support/TestSupport.h"
#include "util/File.h"

namespace quillon {
namespace {

TEST(File, AFileThatCannotBeOpenedIsEmptyAndErrnoSaysWhy) {
  test::TempDir dir;
  errno = 0;
  const File file = File::open(dir.file("missing/map.dxf"), "wb");
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(file);
  EXPECT_EQ(file.get(), nullptr);
}

TEST(File, OwnershipMovesAndTheLastOwnerCloses) {
  test::TempDir dir;
  const std::string path = dir.file("out.txt");
  File first = File::open(path, "wb");
  ASSERT_TRUE(first);
  ASSERT_GE(std::fputs("kept", first.get()), 0);
  File second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  {
    File third;
    third = std::move(second);
    EXPECT_FALSE(second);
  }
  // The scope's end closed the file, which wrote what the stream held.
  EXPECT_EQ(test::read_file_bytes(path), "kept");
  EXPECT_TRUE(first.close());  // nothing open: nothing to fail
}

TEST(File, LengthLeavesTheReadPositionWhereItWas) {
  test::TempDir dir;
  File file = File::open(dir.write("in.bin", "abcdef"), "rb");
  ASSERT_TRUE(file);
  EXPECT_EQ(std::fgetc(file.get()), 'a');
  EXPECT_EQ(file.length(), 6);
  EXPECT_EQ(std::fgetc(file.get()), 'b');
  EXPECT_EQ(File().length(), -1);
}

TEST(File, CloseReportsBytesTheFileDidNotTake) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  File file = File::open("/dev/full", "wb");
  ASSERT_TRUE(file);
  // The stream holds the bytes until closing, where the device refuses them.
  std::fputs("lost", file.get());
  errno = 0;
  EXPECT_FALSE(file.close());
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(file);
}

}  // namespace
}  // namespace quillon
