/*
 * Checks that an output file replaces the old one only when it is complete. A PendingFile is made
 * for the final name, the bytes are written to its path(), and commit() puts them under that name;
 * discard() or destruction drops them. The parameterized tests run for both ways of keeping the
 * unfinished file: without a name or under a hidden one. The folder listing is the main evidence,
 * as it shows leftovers too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RaisedError.h"
#include "support/TestSupport.h"
#include "util/PendingFile.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::TempDir;
using test::write_file_bytes;

// Sorted because a directory iterator gives entries in no fixed order, while the tests compare
// whole lists.
std::vector<std::string> listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using Naming = PendingFile::Naming;

class PendingFileTest : public testing::TestWithParam<Naming> {};

// Until commit the final name holds what it held; afterwards the new bytes, and nothing else is
// left in the folder.
TEST_P(PendingFileTest, TakesItsNameOnlyAtCommit) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed);
    TempDir dir;
    const std::string out = dir.file("out.dxf");
    if (existed) write_file_bytes(out, "old");
    PendingFile file(out, GetParam());
    // The unnamed run therefore needs a temporary folder on a file system that supports files
    // without a name.
    EXPECT_EQ(file.is_unnamed(), GetParam() == Naming::UnnamedWherePossible);
    write_file_bytes(file.path(), "new bytes");
    EXPECT_EQ(fs::exists(out), existed);
    EXPECT_EQ(existed ? read_file_bytes(out) : "old", "old");
    const std::vector<std::string> pending = listing(dir);
    if (GetParam() == Naming::Hidden) {
      ASSERT_EQ(pending.size(), existed ? 2u : 1u);
      // The dot sorts before the "o" of "out.dxf", so the hidden file comes first even beside an
      // old file. The 17 characters are the fixed part of its name; what follows is left
      // unchecked.
      EXPECT_EQ(pending.front().substr(0, 17), ".out.dxf.quillon-");
    } else {
      // The new bytes are already written, yet the listing shows just what was there before.
      EXPECT_EQ(pending, existed ? std::vector<std::string>{"out.dxf"} : std::vector<std::string>{});
    }
    file.commit();
    EXPECT_FALSE(file.is_pending());
    EXPECT_EQ(read_file_bytes(out), "new bytes");
    EXPECT_EQ(listing(dir), std::vector<std::string>{"out.dxf"});
  }
}

TEST_P(PendingFileTest, DiscardedOrDroppedLeavesNothingAndTheOldFileAsItWas) {
  TempDir dir;
  const std::string out = dir.file("out.shp");
  write_file_bytes(out, "old");
  {
    // The inner scope runs the destructor after discard(), which must then do no harm. The second
    // object is never written or committed, so its destructor alone has to clean up.
    PendingFile file(out, GetParam());
    write_file_bytes(file.path(), "new");
    file.discard();
    EXPECT_FALSE(file.is_pending());
  }
  { PendingFile dropped(out, GetParam()); }
  EXPECT_EQ(listing(dir), std::vector<std::string>{"out.shp"});
  EXPECT_EQ(read_file_bytes(out), "old");
}

// Replacing the link's own name would turn the link into a plain file and leave the target old.
// The new bytes must reach the target, which keeps its mode 0640, read and write for the owner and
// read for the group.
TEST_P(PendingFileTest, ReplacingKeepsTheModeAndALinkStaysALink) {
  TempDir dir;
  const std::string target = dir.write("target.asc", "old");
  ::chmod(target.c_str(), 0640);
  fs::create_symlink(target, dir.file("link.asc"));
  PendingFile file(dir.file("link.asc"), GetParam());
  write_file_bytes(file.path(), "new");
  file.commit();
  EXPECT_TRUE(fs::is_symlink(dir.file("link.asc")));
  EXPECT_EQ(read_file_bytes(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A signal handler that ends the program at once removes the hidden files; unnamed ones need it
// not, as no name of theirs exists.
TEST_P(PendingFileTest, RemovedNowBySignalHandlers) {
  // The folder is declared first so that it outlives the pending file, whose destructor still runs
  // after the hidden name is gone.
  TempDir dir;
  PendingFile file(dir.file("out.cdf"), GetParam());
  write_file_bytes(file.path(), "half");
  PendingFile::remove_hidden_files_now();
  EXPECT_EQ(listing(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Naming, PendingFileTest, testing::Values(Naming::UnnamedWherePossible, Naming::Hidden),
                         [](const auto& info) { return info.param == Naming::Hidden ? "Hidden" : "Unnamed"; });

// Putting a regular file in place of a device would break it for other programs, so path() is the
// device itself and commit() leaves it there.
TEST(PendingFile, APipeOrDeviceIsWrittenInPlace) {
  PendingFile file("/dev/null");
  EXPECT_EQ(file.path(), "/dev/null");
  file.commit();
  EXPECT_TRUE(fs::exists("/dev/null"));
}

// The error comes from the constructor, before anything is written, and names the file asked for
// rather than a temporary one.
TEST(PendingFile, AFolderThatTakesNoFileIsAnErrorNamingTheFile) {
  TempDir dir;
  const std::string out = dir.file("missing/out.asc");
  const QuillonError e = test::raised_error([&] { PendingFile file(out); });
  EXPECT_EQ(e.number(), err::FileAccess);
  EXPECT_EQ(e.where().file, out);
}

}  // namespace
}  // namespace quillon
