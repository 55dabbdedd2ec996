/*
 * Checks the path and text helpers that the file-handling code builds on. The first and the later
 * file tests make real entries in a temporary folder and ask about them by path, since the answers
 * depend on the file system. The splitting and trimming tests work on strings alone and touch no
 * disk. Paths with Windows and POSIX separators are both expected to work on the same platform.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/TestSupport.h"
#include "util/Paths.h"

namespace quillon {
namespace {

using test::TempDir;

TEST(FileExists, FilesAndFolders) {
  TempDir dir;
  const std::string file = dir.write("wells.dxf", "0\r\nEOF\r\n");
  const std::string empty = dir.write("empty.asc", "");
  std::filesystem::create_directory(dir.file("sub.shp"));

  EXPECT_TRUE(file_exists(file));
  EXPECT_TRUE(file_exists(empty));
  EXPECT_FALSE(file_exists(dir.file("sub.shp")));  // a folder is not a file
  EXPECT_FALSE(file_exists(dir.path().string()));
  EXPECT_FALSE(file_exists(dir.file("missing.dxf")));
  EXPECT_FALSE(file_exists(""));
}

// The pipe's mode lets the owner read and write, so the false answer must come from its kind and
// not from missing rights. A check that simply opened the path for reading would hang the test run
// here.
TEST(FileExists, APipeIsNoFileAndDoesNotWait) {
  TempDir dir;
  const std::string pipe = dir.file("pipe.asc");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(file_exists(pipe));  // opening it would wait for a writer that never comes
}

TEST(FileExists, AFileOpenElsewhereStillExists) {
  TempDir dir;
  const std::string file = dir.write("open.asc", "LINE\r\n");
  // Append mode leaves the text as it is, and the two streams stay open while the question is
  // asked.
  std::ofstream writer(file, std::ios::app);
  std::ifstream reader(file);
  ASSERT_TRUE(writer && reader);
  EXPECT_TRUE(file_exists(file));
}

// Existing here means that the file can be opened for reading, not just that its folder lists it.
TEST(FileExists, AFileThatCannotBeReadDoesNotExist) {
  TempDir dir;
  const std::string file = dir.write("locked.asc", "LINE\r\n");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  std::ifstream probe(file);
  // Root may read a file whatever its mode, so clearing the permissions proves nothing there and
  // the test is skipped.
  if (probe) GTEST_SKIP() << "running with rights that read any file";
  EXPECT_FALSE(file_exists(file));
}

// One path with both expected results, so that the two functions are held to the same idea of
// where the name starts. PrintTo makes a failing case show its path instead of raw bytes.
struct PathCase {
  const char* path;
  const char* stripped;
  const char* name;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, StripExtensionAndFileNamePart) {
  const PathCase& c = GetParam();
  EXPECT_EQ(strip_extension(c.path), c.stripped) << c.path;
  EXPECT_EQ(file_name_part(c.path), c.name) << c.path;
}

// The last separator is found first, and a dot counts only after it. In "/data/maps.old/wells" the
// only dot comes before the last slash, so nothing is stripped. Only the last extension goes:
// "wells.tar.gz" becomes "wells.tar".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathParts,
    ::testing::Values(PathCase{R"(C:\data\wells.shp)", R"(C:\data\wells)", "wells.shp"},
                      PathCase{"wells", "wells", "wells"},
                      PathCase{"wells.shp", "wells", "wells.shp"},
                      PathCase{"", "", ""},
                      // The "." of a folder name is no extension.
                      PathCase{R"(C:\maps.old\wells)", R"(C:\maps.old\wells)", "wells"},
                      PathCase{"/data/maps.old/wells", "/data/maps.old/wells", "wells"},
                      PathCase{"/data/maps.old/wells.dxf", "/data/maps.old/wells", "wells.dxf"},
                      // Both separators split a path, mixed too.
                      PathCase{"/data/wells.shp", "/data/wells", "wells.shp"},
                      PathCase{R"(/data\sub/wells.tar.gz)", R"(/data\sub/wells.tar)", "wells.tar.gz"},
                      PathCase{"map.", "map", "map."},
                      PathCase{"folder/", "folder/", ""},
                      // Letter case is never changed.
                      PathCase{"/Data/Wells.SHP", "/Data/Wells", "Wells.SHP"}));

// The folder keeps its closing separator and the extension its dot, so the parts can be joined
// again without adding anything: "/data/" + "wells.shp". A bare name gives an empty folder, not
// ".".
TEST(FolderAndExtension, SplitAtTheLastSeparator) {
  EXPECT_EQ(folder_part(R"(C:\data\wells.shp)"), R"(C:\data\)");
  EXPECT_EQ(folder_part("/data/wells.shp"), "/data/");
  EXPECT_EQ(folder_part("wells.shp"), "");
  EXPECT_EQ(extension_of("/data/Wells.SHP"), ".SHP");
  EXPECT_EQ(extension_of(R"(C:\maps.old\wells)"), "");
  EXPECT_EQ(extension_of("wells"), "");
}

// The separator added follows the style of the path, despite the function's name: "/tmp" gets a
// slash.
TEST(AddBackslash, AppendsOnlyWhenMissing) {
  EXPECT_EQ(add_backslash(R"(C:\temp)"), R"(C:\temp\)");
  EXPECT_EQ(add_backslash(R"(C:\temp\)"), R"(C:\temp\)");
  EXPECT_EQ(add_backslash("/tmp"), "/tmp/");
  EXPECT_EQ(add_backslash("/tmp/"), "/tmp/");
}

TEST(SameExistingFile, OtherSpellingsAndLinks) {
  TempDir dir;
  const std::string map = dir.write("map.asc", "LINE\r\n");
  // The folder has to exist, because the system resolves "sub/../map.asc" by going through it.
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_symlink(map, dir.file("link.asc"));
  dir.write("other.asc", "LINE\r\n");

  EXPECT_TRUE(same_existing_file(map, dir.file("sub/../map.asc")));
  EXPECT_TRUE(same_existing_file(map, dir.file("link.asc")));
  // Both files hold the same bytes, so comparing contents would give the wrong answer.
  EXPECT_FALSE(same_existing_file(map, dir.file("other.asc")));
  EXPECT_FALSE(same_existing_file(map, dir.file("new.dxf")));  // does not exist yet
}

// The given name ends in ".SHP" and its sibling in ".shx", so the extensions need not agree in
// letter case. A missing sibling gives an empty string.
TEST(FindSibling, ExtensionInAnyLetterCase) {
  TempDir dir;
  const std::string shp = dir.write("MAP.SHP", "");
  dir.write("MAP.shx", "");
  EXPECT_EQ(find_sibling(shp, ".shx"), dir.file("MAP.shx"));
  EXPECT_EQ(find_sibling(shp, ".dbf"), "");
}

TEST(TrimSpaces, OnlySpacesGoAndOnlyAtTheEnds) {
  EXPECT_EQ(trim_spaces("  8 "), "8");
  EXPECT_EQ(trim_spaces(" a b "), "a b");
  EXPECT_EQ(trim_spaces("\ta\t"), "\ta\t");  // tabs are part of the text
  EXPECT_EQ(trim_spaces("   "), "");
  EXPECT_EQ(trim_spaces(""), "");
  EXPECT_EQ(trim_trailing_spaces("  x  "), "  x");
  EXPECT_EQ(trim_trailing_spaces("  "), "");
}

TEST(CutAtNul, KeepsTheTextBeforeTheFirstNul) {
  using namespace std::string_literals;
  // The s suffix keeps the NULs in the string. A plain literal would already end at the first one
  // when converted, and the test would pass without any cutting.
  EXPECT_EQ(cut_at_nul("NAME\0\0\0"s), "NAME");
  EXPECT_EQ(cut_at_nul("A\0B"s), "A");
  EXPECT_EQ(cut_at_nul("\0A"s), "");
  EXPECT_EQ(cut_at_nul("whole "), "whole ");  // nothing else is trimmed
}

}  // namespace
}  // namespace quillon
