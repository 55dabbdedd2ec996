#include "util/TextLineReader.h"

#include <gtest/gtest.h>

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
  EXPECT_TRUE(reader.Open(path));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(line)) {
    lines.emplace_back(line);
    EXPECT_EQ(reader.LineNumber(), static_cast<std::int64_t>(lines.size()));
    if (positions) positions->push_back(reader.Position());
  }
  EXPECT_TRUE(reader.AtEnd());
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
        LineCase{"CrAtEndOfFile", "a\r", {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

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
  ASSERT_TRUE(reader.Open(dir.write("in.txt", std::string(200, 'x') + "\r\n" + std::string(60, 'y') + "\r\n")));
  std::string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Loc(), 1.0);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Loc(), 2.0);
  EXPECT_EQ(reader.FileLength(), 264);
}

}  // namespace
}  // namespace quillon
