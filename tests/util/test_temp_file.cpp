#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "util/Paths.h"
#include "util/TempFile.h"

namespace quillon {
namespace {

TEST(TempFileName, CreatesAnEmptyUniqueFileFromThreeLetters) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string());
  const std::string a = TempFileName("U2D");
  const std::string b = TempFileName("DXFOUT");
  EXPECT_NE(a, b);
  EXPECT_EQ(FolderPart(a), AddBackslash(dir.path().string()));
  EXPECT_EQ(FileNamePart(a).substr(0, 3), "U2D");
  EXPECT_EQ(FileNamePart(b).substr(0, 3), "DXF");
  EXPECT_EQ(FileNamePart(b).size(), FileNamePart(a).size());  // only the first three letters count
  for (const auto& p : {a, b}) {
    EXPECT_TRUE(FileExists(p));
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
  }
}

TEST(TempFileName, TheFolderGetsItsClosingSeparator) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string() + "/");
  EXPECT_EQ(TempFolder(), dir.path().string() + "/");
  EXPECT_EQ(FolderPart(TempFileName("DXF")), dir.path().string() + "/");
}

TEST(TempFileName, AFolderThatCannotTakeFilesIsAnError) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.file("missing"));
  EXPECT_THROW(TempFileName("DXF"), std::system_error);
}

TEST(ScopedTempFile, RemovedUnlessReleased) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string());
  std::string dropped, kept;
  {
    ScopedTempFile a("DXF");
    ScopedTempFile b("DXF");
    dropped = a.path();
    kept = b.release();
    EXPECT_TRUE(FileExists(dropped));
    EXPECT_TRUE(b.path().empty());
  }
  EXPECT_FALSE(FileExists(dropped));
  EXPECT_TRUE(FileExists(kept));
}

}  // namespace
}  // namespace quillon
