#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "util/TextLineReader.h"

namespace quillon {
namespace {

using test::TempDir;

struct ReadBack {
  std::vector<std::string> lines;
  std::vector<std::int64_t> positions;  // Position after each line
  std::vector<std::int64_t> numbers;    // LineNumber after each line
};

ReadBack read_all(const std::string& path) {
  TextLineReader reader;
  EXPECT_TRUE(reader.Open(path));
  ReadBack r;
  std::string_view line;
  while (reader.ReadLine(line)) {
    r.lines.emplace_back(line);
    r.positions.push_back(reader.Position());
    r.numbers.push_back(reader.LineNumber());
  }
  EXPECT_TRUE(reader.AtEnd());
  return r;
}

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.what; }
};

class LineEndKinds : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineEndKinds, SplitsAtAnyLineEnd) {
  TempDir dir;
  const LinesCase& c = GetParam();
  const ReadBack r = read_all(dir.write("in.txt", c.bytes));
  EXPECT_EQ(r.lines, c.lines) << c.what;
  // Every byte is accounted for at the end, and the lines are numbered from 1.
  if (!r.positions.empty()) {
    EXPECT_EQ(r.positions.back(), static_cast<std::int64_t>(c.bytes.size())) << c.what;
  }
  for (std::size_t i = 0; i < r.numbers.size(); ++i) EXPECT_EQ(r.numbers[i], static_cast<std::int64_t>(i + 1));
}

const std::string kBlockLess1(65535, 'x');  // a line that puts its CR at the last byte of a 64 KiB block

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndKinds,
    ::testing::Values(
        LinesCase{"LF", "LINE\nXY, 1, 2\n", {"LINE", "XY, 1, 2"}},
        LinesCase{"CR LF", "LINE\r\nXY, 1, 2\r\n", {"LINE", "XY, 1, 2"}},
        LinesCase{"CR", "LINE\rXY, 1, 2\r", {"LINE", "XY, 1, 2"}},
        LinesCase{"mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        LinesCase{"no final line end", "a\r\nlast", {"a", "last"}},
        LinesCase{"empty lines", "a\n\n\r\n\r\rb", {"a", "", "", "", "", "b"}},
        LinesCase{"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        LinesCase{"only a line end", "\n", {""}},
        LinesCase{"empty file", "", {}},
        LinesCase{"one line, no end", "x", {"x"}},
        LinesCase{"CR LF across a block boundary", kBlockLess1 + "\r\nsecond\r\n", {kBlockLess1, "second"}},
        LinesCase{"CR LF across a later block boundary", "abc\r\n" + std::string(65530, 'y') + "\r\nz",
                  {"abc", std::string(65530, 'y'), "z"}},
        LinesCase{"CR alone at a block boundary", kBlockLess1 + "\rsecond\n", {kBlockLess1, "second"}},
        LinesCase{"CR ending the file at a block boundary", kBlockLess1 + "\r", {kBlockLess1}},
        LinesCase{"a line longer than 64 KiB", std::string(200000, 'a') + "\nnext\n",
                  {std::string(200000, 'a'), "next"}},
        LinesCase{"a long last line without an end", "first\n" + std::string(140000, 'b'),
                  {"first", std::string(140000, 'b')}},
        LinesCase{"a line of exactly one block", std::string(65536, 'c') + "\r\nd", {std::string(65536, 'c'), "d"}}));

TEST(TextLineReader, PositionAndLocCountConsumedBytes) {
  TempDir dir;
  // 100 lines of 10 bytes with CR LF: line k ends at byte 10 k.
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "12345678\r\n";
  TextLineReader reader;
  ASSERT_TRUE(reader.Open(dir.write("in.txt", bytes)));
  EXPECT_EQ(reader.FileLength(), 1000);
  EXPECT_EQ(reader.Position(), 0);
  EXPECT_EQ(reader.LineNumber(), 0);
  std::string_view line;
  for (int k = 1; k <= 100; ++k) {
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "12345678");
    EXPECT_EQ(reader.Position(), 10 * k);
    EXPECT_EQ(reader.LineNumber(), k);
    EXPECT_EQ(reader.Loc(), static_cast<double>((10 * k) / 128));  // whole 128-byte units
  }
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(reader.LineNumber(), 100);
}

TEST(TextLineReader, AtEndKeepsTheLastLine) {
  TempDir dir;
  TextLineReader reader;
  ASSERT_TRUE(reader.Open(dir.write("in.txt", "first\nsecond\n")));
  EXPECT_FALSE(reader.AtEnd());
  std::string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(line, "second");  // asking for the end does not overwrite the line in hand
  EXPECT_FALSE(reader.ReadLine(line));

  // A line that ends with its block: asking for the end must not read the next block over it.
  const std::string first(65535, 'f');
  ASSERT_TRUE(reader.Open(dir.write("block.txt", first + "\n" + std::string(100, 's') + "\n")));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(line, first);
}

TEST(TextLineReader, OpenAgainStartsOver) {
  TempDir dir;
  const std::string a = dir.write("a.txt", "a1\na2\n");
  const std::string b = dir.write("b.txt", "b1\n");
  TextLineReader reader;
  std::string_view line;
  ASSERT_TRUE(reader.Open(a));
  ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_TRUE(reader.Open(b));
  EXPECT_EQ(reader.Position(), 0);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "b1");
  EXPECT_EQ(reader.LineNumber(), 1);
  EXPECT_EQ(reader.path(), b);
}

TEST(TextLineReader, AMissingFileDoesNotOpen) {
  TempDir dir;
  TextLineReader reader;
  EXPECT_FALSE(reader.Open(dir.file("missing.txt")));
  EXPECT_FALSE(reader.IsOpen());
  std::string_view line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace quillon
