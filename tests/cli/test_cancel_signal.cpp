// Ctrl-C, SIGTERM or SIGHUP during a conversion, delivered at a known entity: the handler sets the
// cancel flag, the run stops after the entity in hand, and the writer completes what it has.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/CancelSignal.h"
#include "cli/CommandLine.h"
#include "cli/UsageError.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"

namespace quillon::cli {
namespace {

using test::read_file_bytes;
using test::TempDir;

// A writer that raises a signal in the process once it has passed on its entity number `at`.
class InterruptingWriter : public Writer {
 public:
  InterruptingWriter(std::unique_ptr<Writer> writer, int at, int signal)
      : m_writer(std::move(writer)), m_at(at), m_signal(signal) {}

  void set_filename(const std::string& path) override { m_writer->set_filename(path); }
  const std::string& filename() const override { return m_writer->filename(); }
  std::vector<std::string> output_files(const std::string& path) const override { return m_writer->output_files(path); }
  WriteOutcome write(Entity& entity) override {
    const WriteOutcome outcome = m_writer->write(entity);
    if (++m_written == m_at) std::raise(m_signal);
    return outcome;
  }
  void set_input_record(std::int32_t record) override { m_writer->set_input_record(record); }
  void finish() override { m_writer->finish(); }

 private:
  std::unique_ptr<Writer> m_writer;
  int m_at;
  int m_signal;
  int m_written = 0;
};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// quillon-cli's signal handler for the life of the object, its note to stderr caught in a file;
// the test program's own handlers, stderr and a clear flag come back afterwards.
class CaughtInterrupts {
 public:
  explicit CaughtInterrupts(const std::string& note_path) {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &m_previous[i]);
    cancel_flag() = false;
    install_cancel_handler();
    std::fflush(stderr);
    m_stderr = dup(STDERR_FILENO);
    const int note = open(note_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(note, STDERR_FILENO);
    close(note);
  }
  ~CaughtInterrupts() {
    dup2(m_stderr, STDERR_FILENO);
    close(m_stderr);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
    cancel_flag() = false;
  }

 private:
  struct sigaction m_previous[std::size(kSignals)] {};
  int m_stderr = -1;
};

int run_cli(const FormatRegistry& registry, const std::atomic<bool>& cancel, const TempDir& dir,
            std::vector<std::string> args, std::string& out) {
  std::ostringstream out_stream, err_stream;
  const CliContext context{out_stream, err_stream, false, cancel, dir.file("config")};
  args.insert(args.begin(), "quillon-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  const int code = run_command_line(static_cast<int>(argv.size()), argv.data(), registry, context);
  out = out_stream.str();
  return code;
}

constexpr int kEntities = 1000, kInterruptedAt = 250;

struct CancelSignal {
  int signal;
  const char* name;
  const char* note;
  friend void PrintTo(const CancelSignal& s, std::ostream* os) { *os << s.name; }
};

class CancelSignals : public testing::TestWithParam<CancelSignal> {};

// SIGTERM and SIGHUP (a kill, a closed terminal) cancel as Ctrl-C does.
TEST_P(CancelSignals, StopAfterTheEntityInHandAndTheOutputIsWhole) {
  TempDir dir;
  std::string map = "METAFILE,BIG,M,25000,0,0\r\n";
  for (int i = 0; i < kEntities; ++i)
    map += "LINE, , , , ,RED\r\nXY,500000,6000000\r\nXY,500001," + std::to_string(6000000 + i) + "\r\n";
  const std::string in = dir.write("big.asc", map), out = dir.file("out.asc");

  FormatRegistry formats;
  register_all_formats(formats);
  FormatRegistry interrupted = formats;
  const WriterFactory asc = formats.by_short_name("asc")->make_writer;
  ASSERT_TRUE(interrupted.set_writer("asc", [asc](Services& services) {
    return std::make_unique<InterruptingWriter>(asc(services), kInterruptedAt, GetParam().signal);
  }));

  std::string json;
  int code = 0;
  bool flag_set = false;
  {
    CaughtInterrupts interrupts(dir.file("note"));
    code = run_cli(interrupted, cancel_flag(), dir, {"convert", in, out, "--match", "none", "--json"}, json);
    flag_set = cancel_flag().load();
  }
  EXPECT_TRUE(flag_set);
  EXPECT_EQ(code, exit_code::Cancelled);
  EXPECT_NE(json.find("\"cancelled\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"read\": 250, \"written\": 250, \"records\": 250"), std::string::npos) << json;
  EXPECT_EQ(read_file_bytes(dir.file("note")), GetParam().note);

  // The writer completed what it had: the output reads back as a whole file of those entities.
  const std::atomic<bool> never{false};
  std::string info;
  ASSERT_EQ(run_cli(formats, never, dir, {"info", out, "--json"}, info), exit_code::Done);
  EXPECT_NE(info.find("\"polyline\": 250,"), std::string::npos) << info;
  EXPECT_NE(info.find("\"vertices\": 500,"), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CancelSignals,
    testing::Values(
        CancelSignal{SIGINT, "SIGINT", "\nquillon-cli: cancelling after the entity in hand (Ctrl-C again to stop at once)\n"},
        CancelSignal{SIGTERM, "SIGTERM", "\nquillon-cli: cancelling after the entity in hand (a second signal stops at once)\n"},
        CancelSignal{SIGHUP, "SIGHUP", "\nquillon-cli: cancelling after the entity in hand (a second signal stops at once)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon::cli
