#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/shp/BinaryFile.h"
#include "support/TestSupport.h"
#include "util/Error.h"

using namespace quillon;
using quillon::detail::BinaryFile;

namespace {

// Bytes that differ at every position, so a read from the wrong offset shows.
std::string numbered_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

}  // namespace

// Reads inside the window read ahead, across its end, before its start, larger than it, at the
// end of the file and past it: each gives the file's own bytes.
TEST(BinaryFile, ReadsGiveTheFileBytesWhereverTheyFall) {
  test::TempDir dir;
  const std::string content = numbered_bytes(700'000);
  const std::string path = dir.write("f.bin", content);
  BinaryFile file;
  file.open_read(path);
  ASSERT_EQ(file.size(), 700'000);
  struct Read {
    std::int64_t offset;
    std::size_t count;
  };
  const Read reads[] = {{0, 100},       {100, 8},        {262'140, 10},  {262'150, 300'000}, {50, 20},
                        {699'990, 100}, {699'999, 1},    {700'000, 5},   {1'000'000, 5},     {0, 700'000},
                        {300'000, 8},   {299'996, 8},    {5, 0}};
  std::string got;
  for (const Read& r : reads) {
    file.read_into(r.offset, r.count, got);
    const std::string expected = r.offset >= 700'000 ? std::string() : content.substr(static_cast<std::size_t>(r.offset), r.count);
    EXPECT_EQ(got, expected) << "offset " << r.offset << ", count " << r.count;
    if (!expected.empty()) {
      EXPECT_EQ(file.last_position(), r.offset + static_cast<std::int64_t>(expected.size()));
    }
  }
}

// Appends gather in a buffer; a rewrite of the head, reads between writes and the file after
// closing all see every byte written, in place.
TEST(BinaryFile, WritesReachTheFileInPlace) {
  test::TempDir dir;
  const std::string path = dir.file("w.bin");
  const std::string body = numbered_bytes(600'001);
  BinaryFile file;
  file.create(path);
  file.write_at(0, std::string(100, 'h'));
  for (std::size_t at = 0; at < body.size(); at += 1000) file.append(body.substr(at, 1000));
  std::string got;
  file.read_into(100 + 299'990, 20, got);
  EXPECT_EQ(got, body.substr(299'990, 20));
  file.write_at(0, std::string(100, 'H'));
  file.append("end");
  EXPECT_EQ(file.size(), static_cast<std::int64_t>(100 + body.size() + 3));
  file.read_into(0, 4, got);
  EXPECT_EQ(got, "HHHH");
  file.close();
  EXPECT_EQ(test::read_file_bytes(path), std::string(100, 'H') + body + "end");
}

// A device that takes no byte: the failure is raised, naming the file, by the time it closes.
TEST(BinaryFile, AWriteTheFileRefusesRaisesAFileAccessError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  BinaryFile file;
  file.create("/dev/full");
  try {
    for (int i = 0; i < 1000; ++i) file.append(std::string(1000, 'x'));
    file.close();
    FAIL() << "no error";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::FileAccess);
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
}
