/*
 * Tests the check for DOS line ends at the start of a file and the conversion that puts a carriage
 * return before each bare line feed. The fixture writes an input, converts it and compares the
 * bytes, and it points the temporary folder at a directory of its own so that both places can be
 * listed afterwards. The cases centre on line ends that fall across a read border, on a file
 * converted over itself, and on what is left behind after a failure.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/RaisedError.h"
#include "support/TestSupport.h"
#include "util/LineEnds.h"
#include "util/Paths.h"

namespace quillon {
namespace {

using test::read_file_bytes;
using test::TempDir;

// Each test's repaired copies land in its own folder; the temporary folder is its own too, to
// show that nothing goes there.
class LineEnds : public ::testing::Test {
 protected:
  std::string repair(const std::string& bytes) {
    convert_to_dos(m_files.write("in.dxf", bytes), m_files.file("out.dxf"));
    return read_file_bytes(m_files.file("out.dxf"));
  }
  std::vector<std::string> names_in(const TempDir& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Members are built in this order, so m_tmp exists before m_tmp_folder takes its path, and it
  // outlives that setting on the way out.
  TempDir m_tmp, m_files;
  test::ScopedTempFolder m_tmp_folder{m_tmp.path().string()};
};

TEST_F(LineEnds, DosLineEndInTheFirstTwentyBytes) {
  EXPECT_TRUE(has_dos_line_end_at_start(m_files.write("a.dxf", "  0\r\nSECTION\r\n")));
  EXPECT_FALSE(has_dos_line_end_at_start(m_files.write("b.dxf", "  0\nSECTION\n")));
  // A pair that starts at byte 20 is not looked at.
  EXPECT_FALSE(has_dos_line_end_at_start(m_files.write("c.dxf", std::string(19, 'x') + "\n\r\n")));
  // Eighteen letters put CR and LF on the 19th and 20th bytes, the last place where the pair still
  // lies wholly inside.
  EXPECT_TRUE(has_dos_line_end_at_start(m_files.write("d.dxf", std::string(18, 'x') + "\r\n")));
  EXPECT_FALSE(has_dos_line_end_at_start(m_files.write("e.dxf", "")));
  EXPECT_FALSE(has_dos_line_end_at_start(m_files.write("f.dxf", "a\rb\rc\n")));  // CR and LF apart
}

TEST_F(LineEnds, EveryBareLineFeedGainsACarriageReturn) {
  const std::string unix_text = "  0\nSECTION\n  2\nHEADER\n0\n";
  ASSERT_EQ(unix_text.size(), 25u);
  const std::string repaired = repair(unix_text);
  EXPECT_EQ(repaired, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n0\r\n");
  // Five bare line feeds add one byte each: 25 + 5 = 30.
  EXPECT_EQ(repaired.size(), 30u);
}

struct RepairCase {
  const char* what;
  std::string in, out;
  friend void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.what; }
};

class Repairs : public LineEnds, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(Repairs, InsertsOnlyWhereMissing) {
  EXPECT_EQ(repair(GetParam().in), GetParam().out) << GetParam().what;
}

// With a CR as byte 65536 the LF opens the next block, so the conversion has to remember the last
// byte of the block before. With a y there instead, the same LF is bare and gains its CR.
const std::string k64(65535, 'x');  // fills a 64 KiB block but for its last byte

INSTANTIATE_TEST_SUITE_P(
    Cases, Repairs,
    ::testing::Values(
        RepairCase{"pairs further on are kept", "line one\nline two\nline three\r\nend\n",
                   "line one\r\nline two\r\nline three\r\nend\r\n"},
        RepairCase{"LF at the very start", "\nabc\n", "\r\nabc\r\n"},
        RepairCase{"LF opening a ten-byte chunk after a CR", "123456789\r\nabc", "123456789\r\nabc"},
        RepairCase{"bare LF opening a ten-byte chunk", "1234567890\nabc", "1234567890\r\nabc"},
        RepairCase{"LF opening a 64 KiB block after a CR", k64 + "\r\nz", k64 + "\r\nz"},
        RepairCase{"bare LF opening a 64 KiB block", k64 + "y\nz", k64 + "y\r\nz"},
        RepairCase{"lone CR stays", "a\rb\n", "a\rb\r\n"},
        RepairCase{"LF LF", "a\n\n", "a\r\n\r\n"},
        RepairCase{"no line end at all", "abc", "abc"},
        RepairCase{"empty file", "", ""}));

// Into a copy the input stays; over itself the input is replaced whole. Either way only the
// named files are left, and none in the temporary folder.
TEST_F(LineEnds, TheRepairedVersionTakesTheTargetsNameOnlyWhenWhole) {
  const std::string input = m_files.write("in.asc", "a\nb\n");
  int chunks = 0;
  convert_to_dos(input, m_files.file("copy.asc"), [&] { ++chunks; });
  EXPECT_EQ(read_file_bytes(m_files.file("copy.asc")), "a\r\nb\r\n");
  EXPECT_EQ(read_file_bytes(input), "a\nb\n");
  EXPECT_GE(chunks, 1);
  // Source and target are one path here, so the input must be read to its end before the result
  // takes its name.
  convert_to_dos(input, input);
  EXPECT_EQ(read_file_bytes(input), "a\r\nb\r\n");
  EXPECT_EQ(names_in(m_files), (std::vector<std::string>{"copy.asc", "in.asc"}));
  EXPECT_EQ(names_in(m_tmp), std::vector<std::string>{});
}

TEST_F(LineEnds, PendingEventsAfterEveryChunk) {
  const std::string input = m_files.write("big.asc", std::string(200000, 'x') + "\n");
  int chunks = 0;
  convert_to_dos(input, m_files.file("out.asc"), [&] { ++chunks; });
  EXPECT_GT(chunks, 1);
}

TEST_F(LineEnds, AMissingInputIsAnErrorAndLeavesNoFile) {
  // The error names the input, not the target, and comes without the target being created.
  const QuillonError e = test::raised_error([&] { convert_to_dos(m_files.file("missing.dxf"), m_files.file("out.dxf")); });
  EXPECT_EQ(e.number(), err::FileAccess);
  EXPECT_EQ(e.where().file, m_files.file("missing.dxf"));
  EXPECT_EQ(names_in(m_files), std::vector<std::string>{});
  EXPECT_EQ(names_in(m_tmp), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillon
