#include "util/TextLineReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace quillon {
namespace {

using test::TempDir;

// The block the reader fills at a time; lines around its edges are the interesting ones.
constexpr std::size_t kBlock = 1 << 16;

std::vector<std::string> read_all(const std::string& path, std::vector<std::int64_t>* positions = nullptr) {
  TextLineReader reader;
  EXPECT_TRUE(reader.open(path));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.read_line(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(reader.line_number(), static_cast<std::int64_t>(lines.size()));
    if (positions) positions->push_back(reader.position());
  }
  EXPECT_TRUE(reader.at_end());
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TextLineReaderLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderLines, SplitsAtEveryLineEnd) {
  TempDir dir;
  const LineCase& c = GetParam();
  EXPECT_EQ(read_all(dir.write("in.txt", c.bytes)), c.lines);
}

const std::string kLongA(kBlock - 1, 'a');   // with its CR the line fills a whole block
const std::string kLongB(kBlock + 10, 'b');  // longer than a block

INSTANTIATE_TEST_SUITE_P(
    Ends, TextLineReaderLines,
    ::testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LineCase{"Lf", "one\ntwo\n", {"one", "two"}},
        LineCase{"Cr", "one\rtwo\r", {"one", "two"}},
        LineCase{"NoFinalEnd", "one\r\ntwo", {"one", "two"}},
        LineCase{"BlankLines", "\r\n\r\nx\n\n", {"", "", "x", ""}},
        LineCase{"Empty", "", {}},
        // The CR is the last byte of a full block and its LF comes with the next one.
        LineCase{"CrLfAcrossFullBlock", kLongA + "\r\nnext\r\n", {kLongA, "next"}},
        LineCase{"CrLfAcrossBlockAfterLongLine", kLongB + std::string(kBlock - 10 - 1, 'c') + "\r\nz\r\n",
                 {kLongB + std::string(kBlock - 10 - 1, 'c'), "z"}},
        LineCase{"LongLineAtEnd", kLongB, {kLongB}},
        LineCase{"CrAtEndOfFile", "a\r", {"a"}},
        LineCase{"Mixed", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        LineCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        LineCase{"OnlyALineEnd", "\n", {""}},
        LineCase{"CrAloneAtBlockEnd", kLongA + "\rsecond\n", {kLongA, "second"}},
        LineCase{"CrEndingTheFileAtBlockEnd", kLongA + "\r", {kLongA}},
        LineCase{"CrLfAcrossALaterBlock", "abc\r\n" + std::string(kBlock - 6, 'y') + "\r\nz",
                 {"abc", std::string(kBlock - 6, 'y'), "z"}},
        LineCase{"LineOfExactlyOneBlock", std::string(kBlock, 'c') + "\r\nd", {std::string(kBlock, 'c'), "d"}},
        LineCase{"LineOfThreeBlocks", std::string(3 * kBlock + 5, 'l') + "\nnext\n",
                 {std::string(3 * kBlock + 5, 'l'), "next"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reader must give: lines split at CR LF, LF and CR, each with the position after its end.
std::vector<std::string> reference_lines(const std::string& bytes, std::vector<std::int64_t>& positions) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.push_back(bytes.substr(start, end - start));
    if (end < bytes.size()) end += (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    positions.push_back(static_cast<std::int64_t>(end));
    start = end;
  }
  return lines;
}

// Files of short and long lines with every mix of line ends, so that line ends fall on every
// offset of the blocks and of the stretches searched ahead.
TEST(TextLineReader, AgreesWithASimpleSplitOnMixedFiles) {
  TempDir dir;
  std::mt19937 rng(1218);
  const char* const endings[] = {"\r\n", "\n", "\r", "\r\r", "\n\r"};
  for (int file = 0; file < 24; ++file) {
    std::string bytes;
    const std::size_t size = 1000 + rng() % (3 * kBlock);
    while (bytes.size() < size) {
      const std::size_t length = rng() % 8 == 0 ? rng() % 5000 : rng() % 20;
      bytes.append(length, static_cast<char>('a' + rng() % 26));
      bytes += endings[rng() % 5];
    }
    if (file % 2) bytes.resize(bytes.size() - 1);  // some files end inside a line end or a line
    std::vector<std::int64_t> expected_positions, positions;
    const std::vector<std::string> expected = reference_lines(bytes, expected_positions);
    const std::vector<std::string> lines = read_all(dir.write("mixed.txt", bytes), &positions);
    ASSERT_EQ(lines, expected) << "file " << file;
    ASSERT_EQ(positions, expected_positions) << "file " << file;
  }
}

TEST(TextLineReader, PositionCountsLineEndsAcrossBlocks) {
  TempDir dir;
  const std::string bytes = kLongA + "\r\nnext\r\n";
  std::vector<std::int64_t> positions;
  read_all(dir.write("in.txt", bytes), &positions);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0], static_cast<std::int64_t>(kLongA.size() + 2));
  EXPECT_EQ(positions[1], static_cast<std::int64_t>(bytes.size()));
}

TEST(TextLineReader, LocCountsWhole128ByteUnits) {
  TempDir dir;
  TextLineReader reader;
  ASSERT_TRUE(reader.open(dir.write("in.txt", std::string(200, 'x') + "\r\n" + std::string(60, 'y') + "\r\n")));
  std::string_view line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(reader.block_position(), 1.0);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(reader.block_position(), 2.0);
  EXPECT_EQ(reader.file_length(), 264);
}

TEST(TextLineReader, AtEndKeepsTheLineInHand) {
  TempDir dir;
  TextLineReader reader;
  std::string_view line;
  // A line that ends with its block: asking for the end must not read the next block over it.
  const std::string first(kBlock - 1, 'f');
  ASSERT_TRUE(reader.open(dir.write("block.txt", first + "\n" + std::string(100, 's') + "\n")));
  EXPECT_FALSE(reader.at_end());
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_FALSE(reader.at_end());
  EXPECT_EQ(line, first);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(line, std::string(100, 's'));
  EXPECT_FALSE(reader.read_line(line));
}

TEST(TextLineReader, OpenAgainStartsOver) {
  TempDir dir;
  const std::string a = dir.write("a.txt", "a1\na2\n");
  const std::string b = dir.write("b.txt", "b1\n");
  TextLineReader reader;
  std::string_view line;
  ASSERT_TRUE(reader.open(a));
  ASSERT_TRUE(reader.read_line(line));
  ASSERT_TRUE(reader.open(b));
  EXPECT_EQ(reader.position(), 0);
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "b1");
  EXPECT_EQ(reader.line_number(), 1);
  EXPECT_EQ(reader.path(), b);
}

TEST(TextLineReader, AMissingFileDoesNotOpen) {
  TempDir dir;
  TextLineReader reader;
  EXPECT_FALSE(reader.open(dir.file("missing.txt")));
  EXPECT_FALSE(reader.is_open());
  std::string_view line;
  EXPECT_FALSE(reader.read_line(line));
  EXPECT_TRUE(reader.at_end());
}

}  // namespace
}  // namespace quillon
