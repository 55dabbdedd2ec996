// The layer scan in pieces: every line of the file exactly once, as the line reader reads it
// whatever the line ends and wherever the pieces are cut; the window and the events on the
// calling thread; an error stops it.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ChunkedLineScan.h"
#include "support/TestSupport.h"
#include "util/TextLineReader.h"

namespace quillon {
namespace {

// The yardstick for the scan in pieces: the same file read from start to end by one reader. Lines
// are copied into strings because a string_view does not own its bytes.
std::vector<std::string> lines_read(const std::string& path) {
  TextLineReader reader;
  EXPECT_TRUE(reader.open(path));
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.read_line(line)) lines.emplace_back(line);
  return lines;
}

// The lines the pieces gave, piece after piece.
std::vector<std::string> lines_in_pieces(Services& services, const std::string& path, int pieces) {
  // A list for each piece, sized beforehand, so that pieces running at the same time never append
  // to the same vector and the outer one never has to grow.
  std::vector<std::vector<std::string>> found(static_cast<std::size_t>(pieces));
  EXPECT_TRUE(scan_lines_in_pieces(services, path, pieces,
                                   [&](int piece, std::string_view line) { found[static_cast<std::size_t>(piece)].emplace_back(line); }));
  std::vector<std::string> lines;
  // Joined by piece number, not by the order in which pieces finished, which makes the result
  // comparable with a plain read.
  for (const auto& piece : found) lines.insert(lines.end(), piece.begin(), piece.end());
  return lines;
}

struct ContentCase {
  const char* what;
  std::string bytes;
};

class ScanInPieces : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ScanInPieces, GivesTheLinesOfTheLineReaderWhereverTheFileIsCut) {
  test::TempDir dir;
  const std::string path = dir.write("in.asc", GetParam().bytes);
  const std::vector<std::string> expected = lines_read(path);
  test::ScriptedServices services;
  // Small contents get more pieces than they have bytes: "only\r" is 5 bytes long and is cut in up
  // to 12, so a piece with nothing to give must do no harm.
  for (int pieces = 1; pieces <= 12; ++pieces)
    EXPECT_EQ(lines_in_pieces(services, path, pieces), expected) << pieces << " pieces";
}

INSTANTIATE_TEST_SUITE_P(
    Contents, ScanInPieces,
    ::testing::Values(ContentCase{"empty", ""}, ContentCase{"one line without its end", "XY, 1, 2, RED"},
                      ContentCase{"line feeds", "a,RED\nb,BLUE\nc,GREEN\n"},
                      ContentCase{"carriage returns and line feeds", "a,RED\r\nb,BLUE\r\n\r\nc,GREEN\r\n"},
                      ContentCase{"carriage returns alone", "a,RED\rb,BLUE\r\rc"},
                      ContentCase{"every kind of line end mixed", "a\r\nb\nc\rd\n\re\r\r\nf\n\ng"},
                      ContentCase{"nothing but line ends", "\r\n\n\r\r\n\n\n\r"},
                      ContentCase{"a line end at the very end", "only\r"},
                      ContentCase{"blank lines of spaces", "  \n \r\n,RED\n   "},
                      ContentCase{"a line longer than a block", std::string(3u << 20, 'x') + ",RED\r\nshort,BLUE\r\n" +
                                                                   std::string((1u << 20) + 17, 'y')}),
    [](const auto& info) {
      std::string name = info.param.what;
      // GoogleTest allows no spaces in the name of a parameterised test.
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(ScanInPiecesAtRandom, GivesTheLinesOfTheLineReader) {
  // Files of line ends, commas and letters in every order, cut in every number of pieces.
  std::mt19937 random(20240607);
  // The line feed stands in twice, so it is drawn about two times in six and lines stay short.
  const char alphabet[] = {'a', ',', ' ', '\r', '\n', '\n'};
  test::TempDir dir;
  test::ScriptedServices services;
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 399, so an empty file can come up too.
    std::string bytes(random() % 400, ' ');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    const std::string path = dir.write("random.asc", bytes);
    const std::vector<std::string> expected = lines_read(path);
    const int pieces = 1 + static_cast<int>(random() % 16);
    // ASSERT ends the test at the first round that differs, with the bytes printed so that the
    // case can be repeated.
    ASSERT_EQ(lines_in_pieces(services, path, pieces), expected) << pieces << " pieces of " << testing::PrintToString(bytes);
  }
}

// Records the window's steps, and the threads the window and the events were used on.
class WatchingServices : public test::ScriptedServices {
 public:
  std::thread::id caller = std::this_thread::get_id();
  std::vector<double> maximums, values;
  // Counts calls to process_events and set_value made on a thread other than the one that built
  // this object.
  int elsewhere = 0;
  bool events_raise = false;

  void process_events() override {
    if (std::this_thread::get_id() != caller) ++elsewhere;
    ++events;
    if (events_raise) throw std::runtime_error("closed");
  }
  // The window refers back to these services, which must therefore outlive it.
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind) override { return std::make_unique<Window>(*this); }

 private:
  class Window : public ScanWindow {
   public:
    explicit Window(WatchingServices& s) : m_s(s) {}
    void set_maximum(double maximum) override { m_s.maximums.push_back(maximum); }
    void set_value(double value) override {
      if (std::this_thread::get_id() != m_s.caller) ++m_s.elsewhere;
      m_s.values.push_back(value);
    }

   private:
    WatchingServices& m_s;
  };
};

TEST(ScanInPiecesWindow, ShowsTheFileLengthAndTheBytesReadOnTheCallingThread) {
  test::TempDir dir;
  std::string bytes;
  while (bytes.size() < (3u << 20)) bytes += "XY, 123456.75, 6543210.25, LIGHTBLUE\r\n";
  const std::string path = dir.write("long.asc", bytes);
  WatchingServices services;
  lines_in_pieces(services, path, 4);
  // Comparing with a list of one element also proves that the maximum was set exactly once.
  EXPECT_EQ(services.maximums, std::vector<double>{static_cast<double>(bytes.size())});
  ASSERT_FALSE(services.values.empty());
  // Every byte counted once: the last value is the length in whole 128-byte units.
  EXPECT_EQ(services.values.back(), static_cast<double>(bytes.size() / 128 * 128));
  for (std::size_t i = 1; i < services.values.size(); ++i) EXPECT_LE(services.values[i - 1], services.values[i]);
  EXPECT_GE(services.events, 1);
  EXPECT_EQ(services.elsewhere, 0);
}

TEST(ScanInPiecesErrors, ReachTheCallerAfterThePiecesStopped) {
  test::TempDir dir;
  std::string bytes;
  while (bytes.size() < (2u << 20)) bytes += "XY, 1, 2, RED\n";
  const std::string path = dir.write("in.asc", bytes);
  WatchingServices closing;
  closing.events_raise = true;
  // Here the error starts on the calling thread, in process_events, while pieces may still be
  // reading.
  EXPECT_THROW(lines_in_pieces(closing, path, 3), std::runtime_error);

  test::ScriptedServices services;
  std::mutex mutex;
  int taken = 0;
  EXPECT_THROW(scan_lines_in_pieces(services, path, 3,
                                    [&](int piece, std::string_view) {
                                      std::lock_guard<std::mutex> lock(mutex);
                                      // The count is shared by the three pieces, hence the mutex.
                                      // Testing for exactly 1000 raises once only, early in a file
                                      // of 149797 lines, and the lock is released as the exception
                                      // leaves.
                                      if (++taken == 1000 && piece >= 0) throw std::length_error("too long");
                                    }),
               std::length_error);
  // A file that cannot be opened is reported by the return value, not by an exception.
  EXPECT_FALSE(scan_lines_in_pieces(services, dir.file("missing.asc"), 3, [](int, std::string_view) {}));
}

}  // namespace
}  // namespace quillon
