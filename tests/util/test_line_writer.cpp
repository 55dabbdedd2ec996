/*
 * Checks the two ways of writing a line, whole through write_line or built in place between
 * begin_line and end_line, and that both end in CR LF. Lines gather in a buffer and reach the file
 * in blocks, so a failed write may show late: the writer keeps the error and close() reports it.
 * Where a real file is written, the tests read it back and compare it byte for byte.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "util/LineWriter.h"

namespace quillon {
namespace {

// Builds text in place, as the writers build their number lines.
void put_in_place(LineWriter& out, const std::string& text) {
  // begin_line hands out room for the asked number of bytes, and end_line takes the position just
  // past the last one used.
  char* p = out.begin_line(text.size());
  std::memcpy(p, text.data(), text.size());
  out.end_line(p + text.size());
}

TEST(LineWriter, LinesWrittenWholeOrBuiltInPlaceEndInCrLf) {
  test::TempDir dir;
  const std::string path = dir.file("out.txt");
  LineWriter out;
  ASSERT_TRUE(out.open(path));
  out.write_line("METAFILE,map");
  out.write_line("");
  put_in_place(out, "XY, 1, 2");
  // Room taken but not all used: the line ends where end_line says.
  char* p = out.begin_line(100);
  *p++ = 'Z';
  out.end_line(p);
  // Text plus two bytes of line end: 12 + 2, 0 + 2, 8 + 2 and 1 + 2 give 29, counted before
  // closing.
  EXPECT_EQ(out.size(), 14 + 2 + 10 + 3);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(test::read_file_bytes(path), "METAFILE,map\r\n\r\nXY, 1, 2\r\nZ\r\n");
}

TEST(LineWriter, ManyBlocksAndLinesLongerThanABlockArriveWhole) {
  test::TempDir dir;
  const std::string path = dir.file("out.txt");
  std::string expected;
  LineWriter out;
  ASSERT_TRUE(out.open(path));
  for (int i = 0; i < 30000; ++i) {
    const std::string line = "C" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
    if (i % 2) out.write_line(line);
    else put_in_place(out, line);
    expected += line + "\r\n";
    // True for 5000, 15000 and 25000. The first and last go through write_line and the middle one
    // is built in place, each over 200,000 bytes long.
    if (i % 10000 == 5000) {
      const std::string huge(200000 + static_cast<std::size_t>(i), static_cast<char>('a' + i % 26));
      (i % 20000 == 5000) ? out.write_line(huge) : put_in_place(out, huge);
      expected += huge + "\r\n";
    }
  }
  EXPECT_EQ(out.size(), static_cast<std::int64_t>(expected.size()));
  EXPECT_TRUE(out.close());
  EXPECT_FALSE(out.failed());
  EXPECT_EQ(test::read_file_bytes(path), expected);
}

TEST(LineWriter, AppendingKeepsWhatTheFileHeld) {
  test::TempDir dir;
  const std::string path = dir.write("out.dxf", "  0\r\nSECTION\r\n");
  LineWriter out;
  ASSERT_TRUE(out.open(path, "ab"));
  out.write_line("EOF");
  EXPECT_EQ(out.size(), 5);  // counted from the opening
  EXPECT_TRUE(out.close());
  EXPECT_EQ(test::read_file_bytes(path), "  0\r\nSECTION\r\nEOF\r\n");
}

TEST(LineWriter, OpeningAgainOrLettingGoCompletesTheFile) {
  test::TempDir dir;
  const std::string first = dir.file("first.txt"), second = dir.file("second.txt");
  {
    LineWriter out;
    ASSERT_TRUE(out.open(first));
    out.write_line("one");
    // Opening the second file must first complete the first, which is read back below while the
    // writer is still in use.
    ASSERT_TRUE(out.open(second));
    out.write_line("two");
    EXPECT_EQ(test::read_file_bytes(first), "one\r\n");
  }
  EXPECT_EQ(test::read_file_bytes(second), "two\r\n");
}

TEST(LineWriter, WithoutAFileLinesGoNowhere) {
  test::TempDir dir;
  LineWriter out;
  errno = 0;
  EXPECT_FALSE(out.open(dir.file("missing/out.txt")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(out.path(), dir.file("missing/out.txt"));
  // Far more than a block: the lines are dropped, not gathered.
  for (int i = 0; i < 10000; ++i) put_in_place(out, std::string(100, 'x'));
  // 10000 lines of 102 bytes would make 1,020,000, far above the 131,072 allowed here.
  EXPECT_LT(out.size(), 1 << 17);
  EXPECT_FALSE(out.failed());
  EXPECT_TRUE(out.close());
}

TEST(LineWriter, ABlockTheFileRefusesIsRememberedAndCloseReportsIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  LineWriter out;
  ASSERT_TRUE(out.open("/dev/full"));
  out.write_line("fits the buffer");
  EXPECT_FALSE(out.failed());
  out.write_line(std::string(1 << 17, 'x'));  // makes room: the first block goes out and fails
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.error(), ENOSPC);
  // Lines after the failure are accepted, but the first error must stay and make close() fail.
  out.write_line("writing goes on");
  EXPECT_FALSE(out.close());
  EXPECT_EQ(out.error(), ENOSPC);
}

}  // namespace
}  // namespace quillon
