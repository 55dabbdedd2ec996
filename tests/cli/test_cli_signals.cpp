// The built quillon-cli killed in the middle of a conversion: no signal leaves a temporary file in
// the output's folder or in $TMPDIR.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "formats/register_all.h"
#include "support/TestSupport.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Child {
  pid_t pid = -1;
  int err = -1;  // its stderr
};

// Starts quillon-cli with its temporary folder, settings and stderr of its own.
Child start(const TempDir& dir, const std::vector<std::string>& args) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const std::string program = std::string(QUILLON_BIN_DIR) + "/quillon-cli";
  std::vector<std::string> env_text{"TMPDIR=" + dir.file("tmp"), "XDG_CONFIG_HOME=" + dir.file("config"),
                                    "LANG=C.UTF-8"};
  std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(pipe_ends[0]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  return {pid, pipe_ends[0]};
}

// Reads stderr until the progress bar shows: the entities are under way.
bool wait_for_progress(int err) {
  char c;
  while (read(err, &c, 1) == 1)
    if (c == '%') return true;
  return false;
}

// Waits for the end, stderr drained so that the program never waits on it.
int wait_for_end(const Child& child) {
  char buffer[4096];
  while (read(child.err, buffer, sizeof buffer) > 0) {
  }
  close(child.err);
  int status = 0;
  waitpid(child.pid, &status, 0);
  return status;
}

struct Kill {
  const char* name;
  std::vector<int> signals;
  bool output_kept;  // a cancelled run keeps what was written; one that stopped at once leaves none
  friend void PrintTo(const Kill& k, std::ostream* os) { *os << k.name; }
};

class KilledConversion : public testing::TestWithParam<Kill> {};

TEST_P(KilledConversion, LeavesNoTemporaryFile) {
  FormatRegistry formats;
  register_all_formats(formats);
  for (const char* needed : {"asc", "dxf"}) {
    const FormatInfo* f = formats.by_short_name(needed);
    if (!f || !f->make_reader || !f->make_writer) GTEST_SKIP() << "needs asc and dxf";
  }
  TempDir dir;
  for (const char* folder : {"in", "out", "tmp"}) fs::create_directory(dir.path() / folder);
  std::string map = "METAFILE,BIG,M,25000,0,0\r\n";
  for (int i = 0; i < 200000; ++i)
    map += "LINE, , , , ,RED\r\nXY,500000,6000000\r\nXY,500001," + std::to_string(6000000 + i) + "\r\n";
  const std::string in = dir.write("in/big.asc", map), out = dir.file("out/big.dxf");
  ASSERT_EQ(listing(dir.file("out")), std::vector<std::string>{});
  ASSERT_EQ(listing(dir.file("tmp")), std::vector<std::string>{});

  const Child child = start(dir, {"convert", in, out, "--match", "none", "--progress"});
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(wait_for_progress(child.err));
  for (const int signal : GetParam().signals) kill(child.pid, signal);
  const int status = wait_for_end(child);

  if (GetParam().signals.front() == SIGKILL) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  }
  EXPECT_EQ(listing(dir.file("out")), GetParam().output_kept ? std::vector<std::string>{"big.dxf"} : std::vector<std::string>{});
  EXPECT_EQ(listing(dir.file("tmp")), std::vector<std::string>{});
  // What was written before the cancel is a whole drawing.
  if (GetParam().output_kept) {
    const std::string dxf = test::read_file_bytes(out);
    EXPECT_EQ(dxf.substr(dxf.size() - std::min<std::size_t>(dxf.size(), 10)), "  0\r\nEOF\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledConversion,
                         testing::Values(Kill{"SIGTERM", {SIGTERM}, true}, Kill{"SIGKILL", {SIGKILL}, false},
                                         Kill{"SIGTERM_then_SIGHUP", {SIGTERM, SIGHUP}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillon
