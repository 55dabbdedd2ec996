// The built quillon-cli program, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"

namespace quillon {
namespace {

using test::ReadFileBytes;
using test::TempDir;

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ProgramRun {
  int code;
  std::string out, err;
};

// Runs quillon-cli in the folder with its settings kept there too.
ProgramRun run_program(const TempDir& dir, const std::vector<std::string>& args) {
  std::string command = "cd " + shell_quote(dir.path().string()) + " && XDG_CONFIG_HOME=" +
                        shell_quote(dir.file("config")) + " " + shell_quote(std::string(QUILLON_BIN_DIR) + "/quillon-cli");
  for (const auto& a : args) command += " " + shell_quote(a);
  command += " >" + shell_quote(dir.file("stdout")) + " 2>" + shell_quote(dir.file("stderr")) + " </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir.file("stdout")), ReadFileBytes(dir.file("stderr"))};
}

const FormatRegistry& registered() {
  static const FormatRegistry registry = [] {
    FormatRegistry r;
    register_all_formats(r);
    return r;
  }();
  return registry;
}

TEST(QuillonCli, FormatsListsWhatThisBuildReadsAndWrites) {
  TempDir dir;
  const ProgramRun r = run_program(dir, {"formats"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string expected = "format    read  write  list text\n";
  for (const auto& f : registered().all()) {
    std::string line = f.short_name;
    line.resize(10, ' ');
    expected += line + (f.make_reader ? "yes   " : "no    ") + (f.make_writer ? "yes    " : "no     ") + f.list_text + "\n";
  }
  EXPECT_EQ(r.out, expected);
}

TEST(QuillonCli, UsageErrorsExitWithTwoAndSayWhy) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "A subcommand is required"},
      {{"transmogrify"}, "subcommand"},
      {{"convert", "only.asc"}, "At least 2 required"},
      {{"convert", "in.foo", "out.asc"}, "cannot tell the input format"},
      {{"convert", "--points", "all", "in.asc", "out.cdf"}, "--points: all not in"},
      {{"info", "a.asc", "--match", "clever"}, "unknown step"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run_program(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(QuillonCli, HelpIsCompleteAndExitsWithZero) {
  TempDir dir;
  const ProgramRun top = run_program(dir, {"--help"});
  EXPECT_EQ(top.code, 0);
  for (const char* word : {"formats", "info", "convert", "Exit codes"}) EXPECT_NE(top.out.find(word), std::string::npos) << word;
  const ProgramRun info = run_program(dir, {"info", "--help"});
  EXPECT_EQ(info.code, 0);
  for (const char* word : {"--from", "--json", "--entities", "--match", "--fix-line-ends"})
    EXPECT_NE(info.out.find(word), std::string::npos) << word;
}

// The first format with a reader in this build, or nullptr.
const FormatInfo* readable_format(bool with_writer) {
  for (const auto& f : registered().all())
    if (f.make_reader && !f.multiple_input && (!with_writer || f.make_writer)) return &f;
  return nullptr;
}

TEST(QuillonCli, MissingInputIsAConversionErrorWithItsMessage) {
  const FormatInfo* format = readable_format(false);
  if (!format) GTEST_SKIP() << "no reader in this build";
  TempDir dir;
  const ProgramRun r = run_program(dir, {"info", "missing" + format->extension});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, std::string("quillon-cli: Error: ") + kNoInputMessage + "\n");
}

TEST(QuillonCli, RefusesToWriteOverItsInput) {
  const FormatInfo* format = readable_format(true);
  if (!format) GTEST_SKIP() << "no format with reader and writer in this build";
  TempDir dir;
  const std::string in = dir.write("map" + format->extension, "keep me\r\n");
  std::filesystem::create_directory(dir.path() / "sub");
  for (const std::string& out : {in, std::string("sub/../map") + format->extension}) {
    const ProgramRun r = run_program(dir, {"convert", in, out});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("quillon-cli: Error: ") + kSameFileMessage + "\n");
  }
  EXPECT_EQ(ReadFileBytes(in), "keep me\r\n");
}

}  // namespace
}  // namespace quillon
