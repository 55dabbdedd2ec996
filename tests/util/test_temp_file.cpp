/*
 * Checks the naming, creation and clean-up of temporary files. ScopedTempFolder points the code at
 * a folder of the test's own, and has to be set up before the first temporary name is asked for.
 * temp_file_name() leaves an empty file behind, which ScopedTempFile removes at the end of its
 * scope unless it was released.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RaisedError.h"
#include "support/TestSupport.h"
#include "util/Paths.h"
#include "util/TempFile.h"

namespace quillon {
namespace {

TEST(TempFileName, CreatesAnEmptyUniqueFileFromThreeLetters) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string());
  const std::string a = temp_file_name("U2D");
  const std::string b = temp_file_name("DXFOUT");
  EXPECT_NE(a, b);
  EXPECT_EQ(folder_part(a), add_backslash(dir.path().string()));
  EXPECT_EQ(file_name_part(a).substr(0, 3), "U2D");
  EXPECT_EQ(file_name_part(b).substr(0, 3), "DXF");
  EXPECT_EQ(file_name_part(b).size(), file_name_part(a).size());  // only the first three letters count
  // The file must exist already, as that is what reserves the name against a later call.
  for (const auto& p : {a, b}) {
    EXPECT_TRUE(file_exists(p));
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
  }
}

TEST(TempFileName, TheFolderGetsItsClosingSeparator) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string() + "/");
  EXPECT_EQ(temp_folder(), dir.path().string() + "/");
  EXPECT_EQ(folder_part(temp_file_name("DXF")), dir.path().string() + "/");
}

TEST(TempFileName, AFolderThatCannotTakeFilesIsAnError) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.file("missing"));
  const QuillonError e = test::raised_error([] { temp_file_name("DXF"); });
  EXPECT_EQ(e.number(), err::FileAccess);
  // No file name was made yet, so the error names the folder, with its closing separator.
  EXPECT_EQ(e.where().file, dir.file("missing") + "/");
}

TEST(ScopedTempFile, RemovedUnlessReleased) {
  test::TempDir dir;
  test::ScopedTempFolder tmp(dir.path().string());
  std::string dropped, kept;
  {
    ScopedTempFile a("DXF");
    ScopedTempFile b("DXF");
    // The path is copied because the object is gone when the file is looked for.
    dropped = a.path();
    kept = b.release();
    EXPECT_TRUE(file_exists(dropped));
    // After release() the object holds no path, so its destructor has nothing to remove and the
    // caller owns the file.
    EXPECT_TRUE(b.path().empty());
  }
  EXPECT_FALSE(file_exists(dropped));
  EXPECT_TRUE(file_exists(kept));
}

}  // namespace
}  // namespace quillon
