// quillon-cli's commands driven in-process over the script format (tests/cli/ScriptFormats.h).
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>

#include "cli/CommandLine.h"
#include "cli/LayerMapFile.h"
#include "cli/ProgramFolderView.h"
#include "cli/UsageError.h"
#include "cli/ScriptFormats.h"
#include "core/ConversionRun.h"
#include "core/LineEndCheck.h"
#include "settings/QtSettingsStore.h"
#include "support/TestSupport.h"

namespace quillon::cli {
namespace {

using test::cr_lf;
using test::read_file_bytes;
using test::TempDir;

// What one in-process run leaves behind: the exit code and the full text of each stream. Tests
// compare these with plain string equality, so a stray extra line on either stream shows up as a
// failure.
struct CliResult {
  int code;
  std::string out, err;
};

// Runs one command line as the program would, with string streams in place of the console.
// Settings go to "config" inside the caller's temporary folder, so two runs with the same TempDir
// share remembered values while a new TempDir starts with none. Passing cancelled = true sets the
// flag before the command begins, which makes the point of stopping repeatable without threads or
// timing.
CliResult run_cli(const TempDir& dir, std::vector<std::string> args, bool cancelled = false) {
  const FormatRegistry registry = test::script_formats();
  std::ostringstream out, err;
  std::atomic<bool> cancel{cancelled};
  const CliContext context{out, err, false, cancel, dir.file("config")};
  // The program name has to go in before the pointers are collected below: inserting into args
  // afterwards could move its strings and leave argv pointing at freed memory. args stays
  // untouched until the command returns.
  args.insert(args.begin(), "quillon-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  const int code = run_command_line(static_cast<int>(argv.size()), argv.data(), registry, context);
  return {code, out.str(), err.str()};
}

// Four entities that cover the counting rules: a polyline on A, a text on B, an empty entity, and
// a second polyline on A. That makes 4 read, 3 written and 1 skipped, with 2 + 1 + 2 = 5 vertices.
// x runs from -2 to 1234567.891234 and y from 0 to 7. Many tests below expect exactly these
// figures, so a change here has to be carried into each of them.
const std::string kScript = cr_lf({"P A 0 0 10 5", "T B label 3 4", "E", "P A -2 7 1234567.891234 1"});

// Pins the whole JSON object, key order and spacing included. The empty entity counts as read and
// skipped but not as written, and layer A is listed once although two polylines use it. The output
// is named with .ASC in capitals, yet "to" reports the short name asc.
TEST(CliConvert, JsonSummaryCountsEveryEntityByKind) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript), out = dir.file("out.ASC");
  const CliResult r = run_cli(dir, {"convert", in, out, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The elapsed time differs from run to run, so its number is replaced by S before the
  // comparison. The character class also accepts an exponent form such as 1.2e-05.
  const std::string json = std::regex_replace(r.out, std::regex("\"seconds\": [0-9.e+-]+"), "\"seconds\": S");
  EXPECT_EQ(json, "{\"input\": \"" + in + "\", \"output\": \"" + out +
                      "\", \"from\": \"asc\", \"to\": \"asc\", \"files\": 1, \"cancelled\": false, "
                      "\"entities\": {\"read\": 4, \"written\": 3, \"records\": 3, \"not_written\": {}, "
                      "\"skipped\": 1, \"not_read\": 0, \"written_by_kind\": "
                      "{\"points\": 0, \"lines\": 0, \"polyline\": 2, \"text\": 1, \"circle\": 0, \"arc\": 0}}, "
                      "\"vertices\": 5, \"extents\": {\"minx\": -2, \"miny\": 0, \"maxx\": 1234567.89, \"maxy\": 7}, "
                      "\"layers\": [\"A\", \"B\"], \"codes\": [], \"seconds\": S}\n");
  // The script writer puts down kind, layer, code and vertex count for each entity, then END. Kind
  // 2 is a polyline and 3 a text, so "3 B 0900000 1" is the label on layer B with its single
  // point. The empty entity leaves no line.
  EXPECT_EQ(read_file_bytes(out), cr_lf({"2 A 0900000 2", "3 B 0900000 1", "2 A 0900000 2", "END"}));
}

// Without --json the same figures come as text on stdout, naming just the kinds that occur. With
// -q a successful run leaves both streams empty, which is why the code is checked separately
// there.
TEST(CliConvert, TextSummaryWithoutJsonAndNothingWithQuiet) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript);
  const CliResult plain = run_cli(dir, {"convert", in, dir.file("a.asc")});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(plain.out.find("3 entities written to " + dir.file("a.asc") + " (polyline 2, text 1), 1 empty"),
            std::string::npos)
      << plain.out;
  EXPECT_NE(plain.out.find("extents: x -2 .. 1234567.89, y 0 .. 7"), std::string::npos) << plain.out;
  const CliResult quiet = run_cli(dir, {"convert", "-q", in, dir.file("b.asc")});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

// Each failure: one line on stderr, its exit code, and with --json the error object on stdout.
// The input is never changed and a refused output keeps what it held.
TEST(CliFailures, MessageExitCodeAndJsonErrorObject) {
  // One folder serves all the cases, and each case runs twice, so a case must not spoil the files
  // a later one relies on. The contents of the input, the taken output and the partial output are
  // checked once, after the loop.
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript), bad = dir.write("bad.asc", cr_lf({"P A 0 0 1 1", "!"}));
  const std::string taken = dir.write("taken.asc", "someone else's\r\n");
  const std::string garbage = dir.write("garbage.asc", cr_lf({"!"})), never = dir.file("never.asc");
  const std::string described = dir.write("described.csv", "A,Rivers\n");
  // The folder "sub" must exist so that "sub/../map.asc" resolves to the input itself. The case
  // then shows that two spellings of one path are recognised as the same file, while the JSON
  // still reports the spelling the user typed.
  std::filesystem::create_directory(dir.path() / "sub");
  // A folder with the .asc extension gets past the detection of the format by name, so what is
  // reported is that it is a folder.
  std::filesystem::create_directory(dir.path() / "folder.asc");
  const std::string missing = dir.file("missing.asc"), out = dir.file("out.asc"), folder = dir.file("folder.asc");
  // Expected results of one command line: err is the full stderr of the plain run and json the
  // full stdout of the run with --json. Code 1 marks a failure with the files or their data, code
  // 2 a command line that cannot be carried out as given. The case reading bad.asc carries
  // --overwrite because its first run leaves a partial out.asc, which would otherwise make the
  // second run stop with "exists".
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err, json;
  } cases[] = {
      {{"convert", missing, out}, 1, "quillon-cli: " + missing + ": no such file\n",
       "{\"error\": {\"number\": 53, \"message\": \"no such file\", \"file\": \"" + missing + "\"}}\n"},
      {{"info", folder}, 1, "quillon-cli: " + folder + ": is a folder, not a file\n",
       "{\"error\": {\"number\": 75, \"message\": \"is a folder, not a file\", \"file\": \"" + folder + "\"}}\n"},
      {{"convert", in, in}, 1, std::string("quillon-cli: Error: ") + kSameFileMessage + "\n",
       "{\"error\": {\"number\": null, \"message\": \"" + std::string(kSameFileMessage) + "\", \"file\": \"" + in + "\"}}\n"},
      {{"convert", in, dir.file("sub/../map.asc")}, 1, std::string("quillon-cli: Error: ") + kSameFileMessage + "\n",
       "{\"error\": {\"number\": null, \"message\": \"" + std::string(kSameFileMessage) + "\", \"file\": \"" +
           dir.file("sub/../map.asc") + "\"}}\n"},
      {{"convert", in, taken}, 2, "quillon-cli: " + taken + " exists (use --overwrite to replace it)\n",
       "{\"error\": {\"number\": null, \"message\": \"" + taken + " exists (use --overwrite to replace it)\", \"file\": \"" +
           taken + "\"}}\n"},
      {{"convert", "--overwrite", "--match", "none", bad, out}, 1,
       "quillon-cli: " + bad + ", line 2: Type mismatch (error 13); " + out + " holds the 1 entity read before the error\n",
       "{\"error\": {\"number\": 13, \"message\": \"Type mismatch\", \"file\": \"" + bad + "\", \"line\": 2, \"written\": 1}}\n"},
      {{"convert", "--match", "none", garbage, never}, 1, "quillon-cli: " + garbage + ", line 1: Type mismatch (error 13)\n",
       "{\"error\": {\"number\": 13, \"message\": \"Type mismatch\", \"file\": \"" + garbage + "\", \"line\": 1}}\n"},
      {{"convert", in}, 2, "FILES: At least 2 required but received 1\nRun with --help for more information.\n",
       "{\"error\": {\"number\": null, \"message\": \"FILES: At least 2 required but received 1\", \"file\": null}}\n"},
      {{"info", in, "--match", "clever"}, 2,
       "quillon-cli: --match: unknown step \"clever\" (remembered, smart, types or none)\n",
       "{\"error\": {\"number\": null, \"message\": \"--match: unknown step \\\"clever\\\" (remembered, smart, types or "
       "none)\", \"file\": null}}\n"},
      {{"info", in, "--cdf-map", dir.file("sub")}, 2, "quillon-cli: --cdf-map " + dir.file("sub") + ": no $CDF.MAP there\n",
       "{\"error\": {\"number\": null, \"message\": \"--cdf-map " + dir.file("sub") + ": no $CDF.MAP there\", \"file\": \"" +
           dir.file("sub") + "\"}}\n"},
      {{"convert", "--overwrite", "--match", "none", "--layer-map", described, in, dir.file("mapped.cdf")}, 2,
       "quillon-cli: $CDF.MAP not found: codes have no descriptions; give --cdf-map\n"
       "quillon-cli: --layer-map " + described + ", line 1: \"Rivers\" is a description, which needs $CDF.MAP (give --cdf-map)\n",
       "{\"error\": {\"number\": null, \"message\": \"--layer-map " + described +
           ", line 1: \\\"Rivers\\\" is a description, which needs $CDF.MAP (give --cdf-map)\", \"file\": \"" + described +
           "\"}}\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // The plain run must keep stdout empty, so that a failure message cannot end up in output that
    // is piped onwards.
    const CliResult text = run_cli(dir, c.args);
    EXPECT_EQ(text.code, c.code);
    EXPECT_EQ(text.err, c.err);
    EXPECT_EQ(text.out, "");
    std::vector<std::string> args = c.args;
    // Adding --json at the end shows that the option is also accepted after the file names. The
    // exit code has to stay the same as in the plain run; stderr is not compared here and serves
    // just as the failure message.
    args.push_back("--json");
    const CliResult json = run_cli(dir, args);
    EXPECT_EQ(json.code, c.code) << json.err;
    EXPECT_EQ(json.out, c.json);
  }
  // Two of the cases name the input as its own output, so this is where a writer that opened its
  // target before the comparison of paths would be noticed.
  EXPECT_EQ(read_file_bytes(in), kScript);
  EXPECT_EQ(read_file_bytes(taken), "someone else's\r\n");
  // An error before the first entity leaves no output; one after it keeps what was written.
  EXPECT_FALSE(std::filesystem::exists(never));
  EXPECT_EQ(read_file_bytes(out), cr_lf({"2 A 0900000 2", "END"}));
}

// The flag is already set when the run starts, yet the first entity is still read and written: the
// request is honoured between entities, not before the first. Exit code 130 is the shell
// convention for an interrupted program, 128 plus signal number 2. The output is closed with END
// like that of a full run.
TEST(CliConvert, CancelStopsAfterTheEntityInHand) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript), out = dir.file("out.asc");
  const CliResult r = run_cli(dir, {"convert", "--json", in, out}, /*cancelled=*/true);
  EXPECT_EQ(r.code, 130);
  EXPECT_NE(r.out.find("\"cancelled\": true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"read\": 1, \"written\": 1"), std::string::npos) << r.out;
  EXPECT_EQ(read_file_bytes(out), cr_lf({"2 A 0900000 2", "END"}));
}

// Command lines that are refused with code 2. Some messages come from the option parser and some
// from the program's own checks, so each case looks for a characteristic part of stderr instead of
// comparing the whole text.
TEST(CliConvert, UsageErrorsExitWithTwo) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript);
  // The DXF input exists, so the refusal can be due to the format alone. By contrast map.foo and
  // sub/x.asc are not created: the messages expected for them show that names and folders are
  // judged before the files are looked for.
  dir.write("map.dxf", kScript);
  // A command line and the part of stderr that identifies its error. The first case has no
  // arguments at all, so the program name is the sole element of argv.
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of stderr
  } cases[] = {
      {{}, "A subcommand is required"},
      {{"convert", in}, "At least 2 required"},
      {{"convert", in, dir.file("out.xyz")}, "cannot tell the output format from the name"},
      {{"convert", dir.file("map.foo"), dir.file("out.asc")}, "cannot tell the input format from the name"},
      {{"convert", dir.file("map.dxf"), dir.file("out.asc")}, "input format \"AutoCAD DXF File (*.dxf)\" has no reader in this build"},
      {{"convert", in, dir.file("out.dxf")}, "output format \"AutoCAD DXF File (*.dxf)\" has no writer in this build"},
      {{"convert", "--from", "nope", in, dir.file("o.asc")}, "--from: unknown format \"nope\""},
      {{"convert", "--to", "mol", in, dir.file("o.asc")}, "output format \"WinPICS Map Overlay (*.mol)\" cannot be written"},
      {{"convert", in, dir.file("sub/x.asc"), dir.file("o.asc")}, "several inputs must lie in one folder"},
      {{"convert", "--from", "asc", in, dir.file("x.asc"), dir.file("o.asc")}, "several inputs are read only as multishp"},
      {{"convert", "--shape-type", "square", in, dir.file("o.asc")}, "--shape-type: square not in"},
      {{"convert", "--fix-line-ends", "always", in, dir.file("o.asc")}, "expected never, overwrite or copy=PATH"},
      {{"convert", "--match", "smart,none", in, dir.file("o.asc")}, "--match none cannot be combined"},
      {{"convert", "--match", "clever", in, dir.file("o.asc")}, "--match: unknown step \"clever\""},
      {{"convert", in, dir.file("o.grd")}, "--tr-table"},
      {{"info"}, "INPUT is required"},
      {{"info", in, "--bogus"}, "--bogus"},
  };
  for (const auto& c : cases) {
    const CliResult r = run_cli(dir, c.args);
    // The command line is rebuilt as text, since the case's position in the table would say little
    // when an expectation fails.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(r.code, 2) << line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
  }
  // Most of the cases name o.asc as their output, so one check after the loop shows that none of
  // these refusals got as far as creating it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("o.asc")));
}

// The format lists in the help follow what the registry can do: asc and multishp are offered as
// inputs, asc, cdf and grd as outputs. A format that is known but has neither reader nor writer
// here, such as dxf, is absent from both. The layout is compared as well, so rewording or
// realigning the help means changing these strings.
TEST(CliHelp, NamesTheFormatsOfTheRegistry) {
  TempDir dir;
  const CliResult convert = run_cli(dir, {"convert", "--help"});
  ASSERT_EQ(convert.code, 0) << convert.err;
  EXPECT_NE(convert.out.find("input format: asc, multishp, or the window's list text (default: from the extension, "
                             "any case; several inputs: multishp)"),
            std::string::npos)
      << convert.out;
  EXPECT_NE(convert.out.find("output format: asc, cdf, grd, or the window's list text"), std::string::npos) << convert.out;
  const CliResult formats = run_cli(dir, {"formats", "--help"});
  ASSERT_EQ(formats.code, 0) << formats.err;
  EXPECT_NE(formats.out.find("The options each format takes:\n  cdf       --cdf-map, --lngsl, --points\n"
                             "  multishp  --layer-field, --text-field\n"
                             "  grd       --tr-table, --township, --range, --section\n"),
            std::string::npos)
      << formats.out;
}

// Neither .txt nor .out tells a format, so the loop depends on --from and --to alone. The three
// spellings of --from cover the short name, the same in capitals, and the full text from the
// window's list.
TEST(CliConvert, FormatNamesAnyCaseAndListText) {
  TempDir dir;
  const std::string in = dir.write("map.txt", kScript);
  for (const std::string from : {"asc", "ASC", "Landmark ASCII File (*.asc)"}) {
    // The loop writes to the same o.out each time, hence --overwrite; without it the second pass
    // would be refused.
    const CliResult r = run_cli(dir, {"convert", "--overwrite", "-q", "--from", from, "--to", "Asc", in, dir.file("o.out")});
    EXPECT_EQ(r.code, 0) << from << r.err;
  }
  // Here the options are left out and the extensions decide, in capitals for the input and in
  // mixed case for the output.
  const CliResult upper = run_cli(dir, {"convert", "-q", dir.write("MAP.ASC", kScript), dir.file("O.AsC")});
  EXPECT_EQ(upper.code, 0) << upper.err;
}

// The grid writer asks for a table, its fields, a shape type and the use of points, and the
// command line has to answer in place of a dialog. The script writer echoes the answers it
// received in its first line, which makes them comparable.
TEST(CliConvert, WriterQuestionsAnsweredFromOptions) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript), out = dir.file("o.grd");
  // Field names are given in forms a user might type. "twp" and "sec" differ in case and " RGE "
  // has blanks around it; the writer must still receive the table's own spelling, TWP, RGE and
  // SEC.
  const std::vector<std::string> fields{"--tr-table", "t.dbf", "--township", "twp", "--range", " RGE ", "--section", "sec"};
  // Puts the common part in front of the options under test. The output name stays the same for
  // the three runs, so --overwrite belongs to that common part.
  auto convert = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"convert", "-q", "--overwrite", in, out});
    return run_cli(dir, args);
  };
  // The answers stand before the first CR LF; the entity lines after them do not matter here.
  auto first_line = [&] { return read_file_bytes(out).substr(0, read_file_bytes(out).find("\r\n")); };
  std::vector<std::string> args = fields;
  // Both options move away from their defaults: "point" arrives as shape=1 instead of 3, and
  // "ignore" turns pts=yes into pts=no. The run after this one leaves them out to pin the
  // defaults.
  args.insert(args.end(), {"--shape-type", "point", "--points", "ignore"});
  const CliResult r = convert(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(first_line(), "table=t.dbf twp=TWP rge=RGE sec=SEC shape=1 pts=no");
  const CliResult defaults = convert(fields);
  ASSERT_EQ(defaults.code, 0) << defaults.err;
  EXPECT_EQ(first_line(), "table=t.dbf twp=TWP rge=RGE sec=SEC shape=3 pts=yes");
  // A field name the table lacks is a usage error. It is not shortened or matched by similarity:
  // "SECTION" does not stand for SEC, and the message lists the fields that exist.
  const CliResult unknown = convert({"--tr-table", "t.dbf", "--township", "twp", "--range", "rge", "--section", "SECTION"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("--section: the table has no field \"SECTION\" (fields: TWP, RGE, SEC)"), std::string::npos)
      << unknown.err;
}

// A grid line names its cell by all three fields: without one of them nothing is written, and the
// table's fields are listed to choose from.
TEST(CliConvert, GridOutputWithoutItsFieldsListsThem) {
  // The range is the one field given, so the message has to name the other two. They are reported
  // together in a single line, which saves the user a second failed attempt.
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript), out = dir.file("o.grd");
  const CliResult r = run_cli(dir, {"convert", in, out, "--tr-table", "t.dbf", "--range", "RGE"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "quillon-cli: grid output needs --township, --section (the fields of t.dbf: TWP, RGE, SEC)\n");
  EXPECT_EQ(r.out, "");
}

// The same two-line input with bare line feeds goes through each policy: leave it, rewrite it in
// place, or write a corrected copy. Each block has its own folder, because the overwrite policy
// changes the input and the next block needs it in its first state.
TEST(CliLineEnds, EachPolicyTreatsBareLineFeedsItsWay) {
  const std::string lf = "P A 0 0 1 1\nP B 2 2 3 3\n";
  {
    TempDir dir;
    const std::string in = dir.write("lf.asc", lf);
    const CliResult r = run_cli(dir, {"convert", "--match", "none", in, dir.file("o.asc")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // never: no question, the file is read as it is
    EXPECT_EQ(read_file_bytes(in), lf);
    EXPECT_EQ(read_file_bytes(dir.file("o.asc")), cr_lf({"2 A 0900000 2", "2 B 0900000 2", "END"}));
  }
  {
    TempDir dir;
    const std::string in = dir.write("lf.asc", lf);
    const CliResult r = run_cli(dir, {"convert", "--fix-line-ends", "overwrite", in, dir.file("o.asc")});
    EXPECT_EQ(r.code, 0) << r.err;
    // The question that the window would ask is still shown on stderr together with the answer
    // taken from the option, so the user can see that the input was rewritten.
    EXPECT_NE(r.err.find("Problem with Input: This file appears to come from a UNIX"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[answered Yes]"), std::string::npos) << r.err;
    EXPECT_EQ(read_file_bytes(in), cr_lf({"P A 0 0 1 1", "P B 2 2 3 3"}));
  }
  {
    TempDir dir;
    const std::string in = dir.write("lf.asc", lf), copy = dir.file("fixed.asc");
    const CliResult r = run_cli(dir, {"convert", "-q", "--fix-line-ends", "copy=" + copy, in, dir.file("o.asc")});
    EXPECT_EQ(r.code, 0) << r.err;
    // With copy=PATH the input keeps its line feeds and the corrected text goes to the named file.
    // The converted result equals that of the first block.
    EXPECT_EQ(read_file_bytes(in), lf);
    EXPECT_EQ(read_file_bytes(copy), cr_lf({"P A 0 0 1 1", "P B 2 2 3 3"}));
    EXPECT_EQ(read_file_bytes(dir.file("o.asc")), cr_lf({"2 A 0900000 2", "2 B 0900000 2", "END"}));
  }
}

// info reads like convert but writes no file. Its JSON has no "cancelled" key after a complete
// run, and its count of 3 entities leaves out the empty one.
TEST(CliInfo, SummaryTextAndJson) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript);
  const CliResult json = run_cli(dir, {"info", in, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"format\": \"asc\", \"layers\": [\"A\", \"B\"], \"entities\": {\"points\": 0, \"lines\": 0, "
            "\"polyline\": 2, \"text\": 1, \"circle\": 0, \"arc\": 0}, \"vertices\": 5, \"extents\": {\"minx\": -2, "
            "\"miny\": 0, \"maxx\": 1234567.89, \"maxy\": 7}}\n");
  const CliResult text = run_cli(dir, {"info", in});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out,
            "format:   Landmark ASCII File (*.asc)\nlayers:   2\n  A\n  B\nentities: 3 (polyline 2, text 1)\n"
            "vertices: 5\nextents:  x -2 .. 1234567.89, y 0 .. 7\n");
}

// Without a vertex there are no extents: null in JSON and "none" in text, never the starting
// values of the extent labels.
TEST(CliInfo, NoVerticesMeansNoExtents) {
  TempDir dir;
  // Two empty entities make a readable file without a single vertex, which is the one state in
  // which extents have no meaning.
  const std::string in = dir.write("empty.asc", cr_lf({"E", "E"}));
  const CliResult json = run_cli(dir, {"info", in, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  // The closing brace belongs to the search text: in info the extents end the object, whereas in
  // convert the layers follow, so the search further down ends in a comma. The text forms differ
  // too, with two blanks after "extents:" in info's aligned columns and one in convert.
  EXPECT_NE(json.out.find("\"vertices\": 0, \"extents\": null}"), std::string::npos) << json.out;
  const CliResult text = run_cli(dir, {"info", in});
  EXPECT_NE(text.out.find("\nextents:  none\n"), std::string::npos) << text.out;
  const CliResult converted = run_cli(dir, {"convert", in, dir.file("o.asc")});
  EXPECT_NE(converted.out.find("\nextents: none\n"), std::string::npos) << converted.out;
  // The --overwrite lets this run go ahead whether or not the conversion before it left an o.asc.
  const CliResult converted_json = run_cli(dir, {"convert", "--overwrite", "--json", in, dir.file("o.asc")});
  EXPECT_NE(converted_json.out.find("\"extents\": null,"), std::string::npos) << converted_json.out;
}

// A cancelled info still prints what it has: the first polyline alone, with 2 vertices and extents
// from 0, 0 to 10, 5. The "cancelled" key is added at the end to mark the figures as partial, and
// the exit code is 130 as with convert.
TEST(CliInfo, CancelledInfoSaysSo) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kScript);
  const CliResult r = run_cli(dir, {"info", "--json", in}, /*cancelled=*/true);
  EXPECT_EQ(r.code, 130);
  EXPECT_NE(r.out.find("\"vertices\": 2, \"extents\": {\"minx\": 0, \"miny\": 0, \"maxx\": 10, \"maxy\": 5}, "
                       "\"cancelled\": true}"),
            std::string::npos)
      << r.out;
}

// With --entities and --json each entity is one object on its own line, followed by the summary as
// the last line. The empty entity gets no line. The polyline still carries the text of the entity
// before it, because the dump shows the record as it is handed to a writer, including fields that
// its kind does not use.
TEST(CliInfo, EntitiesAreDumpedAsTheWriterReceivesThem) {
  TempDir dir;
  // The byte E9 is an accented e in Latin-1. It must leave as the UTF-8 pair C3 A9, since JSON is
  // exchanged as UTF-8; this applies to the layer name, the text and the layer list alike. The
  // coordinates check that small values keep their exponent form.
  const std::string in = dir.write("map.asc", cr_lf({"T L\xe9 caf\xe9 0.1 -3e-7", "E", "P L 1 2"}));
  const CliResult r = run_cli(dir, {"info", in, "--entities", "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"kind\": 3, \"layer\": \"L\xc3\xa9\", \"code\": \"0900000\", \"colour\": 0, \"rgb\": 0, \"closed\": 0, "
            "\"linestyle\": \"\", \"text\": \"caf\xc3\xa9\", \"text_size\": 0, \"text_angle\": 0, \"text_just\": 0, "
            "\"text_units\": \"\", \"radius\": 0, \"angle_start\": 0, \"angle_end\": 0, \"x\": [0.1], "
            "\"y\": [-3e-07], \"z\": [0.5]}\n"
            "{\"kind\": 2, \"layer\": \"L\", \"code\": \"0900000\", \"colour\": 0, \"rgb\": 0, \"closed\": 0, "
            "\"linestyle\": \"\", \"text\": \"caf\xc3\xa9\", \"text_size\": 0, \"text_angle\": 0, \"text_just\": 0, "
            "\"text_units\": \"\", \"radius\": 0, \"angle_start\": 0, \"angle_end\": 0, \"x\": [1], \"y\": [2], "
            "\"z\": [0.5]}\n"
            "{\"format\": \"asc\", \"layers\": [\"L\xc3\xa9\", \"L\"], \"entities\": {\"points\": 0, \"lines\": 0, "
            "\"polyline\": 1, \"text\": 1, \"circle\": 0, \"arc\": 0}, \"vertices\": 2, \"extents\": {\"minx\": 0.1, "
            "\"miny\": -3e-07, \"maxx\": 1, \"maxy\": 2}}\n");
}

// Checks the table in two steps: the contents with its spacing evened out, then the alignment by
// itself. GDAL's drivers depend on the library that is installed, so two of them are looked for by
// name and the rest is left open.
TEST(CliFormats, ListsEveryFormatWithItsAbilities) {
  TempDir dir;
  const CliResult r = run_cli(dir, {"formats"});
  ASSERT_EQ(r.code, 0);
  // The first column fits the longest short name, a GDAL driver's; those lines follow ours.
  const std::string head = r.out.substr(0, r.out.find("\nogr:") + 1);
  // Runs of two or more blanks become exactly two, so the expected text does not depend on the
  // width of the first column. Single blanks inside names such as "ESRI Shapefile" stay as they
  // are.
  EXPECT_EQ(std::regex_replace(head, std::regex("  +"), "  "),
            "format  read  write  list text\n"
            "shp  no  no  ESRI Shapefile (*.shp)\n"
            "dxf  no  no  AutoCAD DXF File (*.dxf)\n"
            "mol  no  no  WinPICS Map Overlay (*.mol)\n"
            "asc  yes  yes  Landmark ASCII File (*.asc)\n"
            "cdf  no  yes  Geographix CDF File (*.cdf)\n"
            "multishp  yes  no  Multiple Shapefile Input (*.shp)\n"
            "grd  no  yes  T/R Digitizer Format (*.grd)\n"
            "gpkg  no  no  GeoPackage (*.gpkg)\n"
            "geojson  no  no  GeoJSON (*.geojson)\n"
            "kml  no  no  Keyhole Markup Language (*.kml)\n"
            "fgb  no  no  FlatGeobuf (*.fgb)\n"
            "gml  no  no  Geography Markup Language (*.gml)\n"
            "csv  no  no  Comma Separated Value (*.csv)\n"
            "ogr  no  no  GIS Data Set through GDAL (*.*)\n");
  // The heading "read" fixes where the second column starts. Searching each line from two
  // characters earlier must land exactly there, which proves both the alignment and a gap of at
  // least two blanks after the longest name.
  const std::size_t column = r.out.find("read");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find_first_not_of(' ', column - 2), column) << line;
  EXPECT_NE(r.out.find("\nogr:GPKG "), std::string::npos);
  EXPECT_NE(r.out.find("\nogr:ESRI Shapefile "), std::string::npos);
}

// Guards against an option that works but is missing from the help. A new option of convert has to
// be added to this list by hand, as nothing derives it from the parser.
TEST(CliHelp, HelpExitsWithZeroAndNamesEveryOption) {
  TempDir dir;
  const CliResult r = run_cli(dir, {"convert", "--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--from", "--to", "--match", "--layer-map", "--no-remember", "--cdf-map", "--lngsl",
                             "--colour-table", "--layer-field", "--text-field", "--shape-type", "--points",
                             "--tr-table", "--township", "--range", "--section", "--fix-line-ends", "--progress",
                             "--no-progress", "--json", "--quiet"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}


// The trailing slash lets file names be appended directly, and the same value also serves as a
// folder argument for --cdf-map. The constants below are built from this one, so it must stay
// above them: within a file such objects are initialised in the order they are written.
const std::string kTables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/";
const std::string kCdfMap = kTables + "$CDF.MAP";
const std::string kLngsl = kTables + "$LNGSL.DAT";
// Three layers whose names are matched in different ways: smart and types agree on Faults but give
// different codes for Rivers and Wells_Oil. A test can therefore tell from the codes which step
// has run.
const std::string kLayered = test::cr_lf({"P Faults 0 0 1 1", "P Rivers 2 2 3 3", "P Wells_Oil 4 4 5 5"});

// Cuts the list, brackets included, out of the summary. The key with its colon and blank is 9
// characters long, so the list starts at at + 9; with ']' at position q its length is q - at - 8.
// For "codes": [] with at = 0 the brackets are at 9 and 10, giving a length of 2. A missing key
// returns an empty string, which differs from the "[]" of an empty list.
std::string codes_of(const std::string& json) {
  const std::size_t at = json.find("\"codes\": ");
  return at == std::string::npos ? std::string() : json.substr(at + 9, json.find(']', at) - at - 8);
}

// Each case converts once with an explicit step and once with the default. The second run must
// reproduce the codes of the first, as these were stored in the settings. A new folder for each
// case keeps the matches of one from answering for the next.
TEST(CliLayerMatching, StepsApplyInOrderAndAreRemembered) {
  struct Case {
    std::vector<std::string> match;
    std::string codes;
  } cases[] = {
      {{"--match", "smart"}, "[\"0100000\", \"0400000\", \"0800000\"]"},
      {{"--match", "types"}, "[\"0100000\", \"0110000\", \"0200000\"]"},
      {{"--match", "none"}, "[]"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string in = dir.write("map.asc", kLayered);
    std::vector<std::string> args{"convert", "--json", "--cdf-map", kCdfMap, in, dir.file("o.cdf")};
    args.insert(args.end(), c.match.begin(), c.match.end());
    const CliResult first = run_cli(dir, args);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(codes_of(first.out), c.codes) << c.match[1];
    // The default is the remembered matches, as the window preselects them.
    const CliResult again = run_cli(dir, {"convert", "--overwrite", "--json", "--cdf-map", kCdfMap, in, dir.file("o.cdf")});
    ASSERT_EQ(again.code, 0) << again.err;
    // With "none" no matching takes place and the list is empty. The default run after it does
    // match but finds nothing remembered, so it reports one empty code for each of the three
    // layers; "[]" and three empty strings are thus different outcomes.
    const bool stored = c.match[1] != "none";
    EXPECT_EQ(codes_of(again.out), stored ? c.codes : "[\"\", \"\", \"\"]") << c.match[1];
    EXPECT_EQ(std::filesystem::exists(dir.file("config/Quillon.ini")), true);
  }
}

// A later step overrides an earlier one where it has an answer. Faults is remembered as 0700000
// while smart gives 0100000, so the order decides its code. The other two layers have no
// remembered code and keep smart's in both orders.
TEST(CliLayerMatching, RememberedAndSmartInEitherOrder) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  const std::string map = dir.write("map.csv", "Faults,Pipelines\r\n");
  ASSERT_EQ(run_cli(dir, {"convert", "-q", "--cdf-map", kCdfMap, "--layer-map", map, in, dir.file("o.cdf")}).code, 0);
  // The --no-remember matters here: if this run stored smart's code for Faults, the next one would
  // find 0100000 remembered and could no longer show the difference.
  const CliResult smart_last = run_cli(dir, {"convert", "--overwrite", "--json", "--no-remember", "--cdf-map", kCdfMap, "--match",
                                             "remembered,smart", in, dir.file("o.cdf")});
  EXPECT_EQ(codes_of(smart_last.out), "[\"0100000\", \"0400000\", \"0800000\"]");
  const CliResult remembered_last = run_cli(dir, {"convert", "--overwrite", "--json", "--no-remember", "--cdf-map", kCdfMap, "--match",
                                                  "smart,remembered", in, dir.file("o.cdf")});
  EXPECT_EQ(codes_of(remembered_last.out), "[\"0700000\", \"0400000\", \"0800000\"]");
}

// Both runs do find codes, as the dump and the output file show, yet the store stays empty. It is
// read once after both, so either of them writing a match would fail the test.
TEST(CliLayerMatching, NothingStoredByInfoOrWithNoRemember) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  const CliResult info = run_cli(dir, {"info", "--cdf-map", kCdfMap, "--match", "smart", "--entities", in});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("\"layer\": \"Faults\", \"code\": \"0100000\""), std::string::npos) << info.out;
  const CliResult convert = run_cli(dir, {"convert", "-q", "--no-remember", "--cdf-map", kCdfMap, "--match", "smart",
                                          in, dir.file("o.cdf")});
  ASSERT_EQ(convert.code, 0) << convert.err;
  EXPECT_EQ(read_file_bytes(dir.file("o.cdf")), cr_lf({"2 Faults 0100000 2", "2 Rivers 0400000 2", "2 Wells_Oil 0800000 2", "END"}));
  EXPECT_TRUE(QtSettingsStore(dir.file("config")).all("Quillon", "XRef").empty());
}

TEST(CliLayerMatching, LayerMapOverridesByCodeOrDescription) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  // Exercises the tolerant side of the map: a UTF-8 byte order mark, a blank before the
  // description, a quoted layer, an empty line, and a layer the input lacks, whose unusable value
  // is therefore no error. The literal is split after the mark because the F and a of "Faults" are
  // hex digits and would be taken into the escape.
  const std::string map = dir.write("map.csv", "\xEF\xBB\xBF" "Faults, Rivers\n\"Rivers\",0300000\n\nOther layer,whatever\n");
  const CliResult r = run_cli(dir, {"convert", "--json", "--cdf-map", kCdfMap, "--match", "smart", "--layer-map", map,
                                    in, dir.file("o.cdf")});
  ASSERT_EQ(r.code, 0) << r.err;
  // Faults gets the code of the description Rivers and Rivers the code 0300000, both replacing
  // smart's answers. Wells_Oil is not in the map and keeps what smart found.
  EXPECT_EQ(codes_of(r.out), "[\"0400000\", \"0300000\", \"0800000\"]");
  QtSettingsStore store(dir.file("config"));
  EXPECT_EQ(store.get("Quillon", "XRef", "Rivers"), "0300000");

  const std::string bad = dir.write("bad.csv", "Rivers,0400000\nFaults,Nothing Like It\n");
  const CliResult wrong = run_cli(dir, {"convert", "--overwrite", "--cdf-map", kCdfMap, "--layer-map", bad, in, dir.file("o.cdf")});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_NE(wrong.err.find("--layer-map " + bad + ", line 2: \"Nothing Like It\" is neither a code nor a description"),
            std::string::npos)
      << wrong.err;
  const std::string broken = dir.write("broken.csv", "Rivers\n");
  const CliResult unreadable = run_cli(dir, {"convert", "--overwrite", "--layer-map", broken, in, dir.file("o.cdf")});
  EXPECT_EQ(unreadable.code, 2);
  EXPECT_NE(unreadable.err.find("line 1: expected \"layer,code\""), std::string::npos) << unreadable.err;
}

// A missing table is a note, not a failure: the conversion finishes with code 0 and without
// matches. The note goes to stderr, so stdout still holds nothing but the JSON object.
TEST(CliLayerMatching, WithoutTheTableTheRunGoesOnUnmatched) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  const CliResult r = run_cli(dir, {"convert", "--json", in, dir.file("o.cdf")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(codes_of(r.out), "[]");
  EXPECT_EQ(r.err, "quillon-cli: $CDF.MAP not found: codes have no descriptions; give --cdf-map\n");
}

// Lines that give codes need no table: they are the codes. Nothing is searched for then.
TEST(CliLayerMatching, LayerMapCodesWorkWithoutTheTable) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  // Covers the blank before a code, and a layer that does not occur in the input. The latter is
  // left out of the settings as well, which the last check confirms.
  const std::string map = dir.write("codes.csv", "Rivers,0400000\nFaults, 0100000\nElsewhere,0700000\n");
  const CliResult r = run_cli(dir, {"convert", "--json", "--match", "none", "--layer-map", map, in, dir.file("o.cdf")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(codes_of(r.out), "[\"0100000\", \"0400000\", \"\"]");
  // Wells_Oil has no line in the map and no matching step runs, so its code is empty. That is why
  // two blanks stand before its vertex count.
  EXPECT_EQ(read_file_bytes(dir.file("o.cdf")), cr_lf({"2 Faults 0100000 2", "2 Rivers 0400000 2", "2 Wells_Oil  2", "END"}));
  QtSettingsStore store(dir.file("config"));
  EXPECT_EQ(store.get("Quillon", "XRef", "Rivers"), "0400000");
  EXPECT_EQ(store.get("Quillon", "XRef", "Elsewhere"), "");
}

// A table given on the command line is remembered as a location typed into the window's prompt,
// so the next run finds it without the option; not by info and not with --no-remember.
TEST(CliCodeTables, TableGivenIsRememberedForTheNextRun) {
  // The first command, and whether the table it names should still be known to the run after it.
  // That later run gives no --cdf-map, so smart can find codes just when the location was stored.
  struct Case {
    std::vector<std::string> first;
    bool remembered;
  } cases[] = {
      {{"convert", "-q", "--cdf-map", kTables}, true},
      {{"convert", "-q", "--no-remember", "--cdf-map", kTables}, false},
      {{"info", "--cdf-map", kTables}, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string in = dir.write("map.asc", kLayered);
    std::vector<std::string> first = c.first;
    first.insert(first.end(), {in, dir.file("first.cdf")});
    // info takes a single input, so the output name added for convert is removed again.
    if (first.front() == "info") first.pop_back();
    ASSERT_EQ(run_cli(dir, first).code, 0) << first.front();
    const CliResult again = run_cli(dir, {"convert", "--json", "--match", "smart", in, dir.file("again.cdf")});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(codes_of(again.out), c.remembered ? "[\"0100000\", \"0400000\", \"0800000\"]" : "[]") << first[2];
    // The option named the folder, but what is stored is the full path of the file found in it.
    // Without storing, the lookup yields an empty string.
    EXPECT_EQ(QtSettingsStore(dir.file("config")).get("CDFMAP", "Locations", "$CDF.MAP"), c.remembered ? kCdfMap : "");
  }
}

TEST(CliLayerMatching, AnOutputWithoutCodesAsksNothingAboutTheTable) {
  TempDir dir;
  const std::string in = dir.write("map.asc", kLayered);
  // Neither the table prompt nor a note about it: Landmark ASCII keeps no entity codes.
  const CliResult r = run_cli(dir, {"convert", "--json", "--match", "smart", in, dir.file("o.asc")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(codes_of(r.out), "[]");
  EXPECT_EQ(r.err.find("$CDF.MAP"), std::string::npos) << r.err;
  EXPECT_EQ(read_file_bytes(dir.file("o.asc")), cr_lf({"2 Faults 0900000 2", "2 Rivers 0900000 2", "2 Wells_Oil 0900000 2", "END"}));
  // An output without codes leaves nothing to match, so not even the settings file is created,
  // although --match smart was asked for.
  EXPECT_FALSE(std::filesystem::exists(dir.file("config/Quillon.ini")));
}

// An entity that brings a code but no layer takes the table's description as its layer, so 0400000
// becomes "Rivers". The second entity has a code of its own, 0999999, and the last check covers
// both: no entity in the dump may be left with rgb 0.
TEST(CliCodeTables, EntityWithACodeAndNoLayerGetsItsDescriptionAndColour) {
  TempDir dir;
  const std::string in = dir.write("codes.asc", cr_lf({"C 0400000 1 1", "C 0999999 2 2"}));
  const CliResult r = run_cli(dir, {"info", "--entities", "--cdf-map", kCdfMap, "--lngsl", kLngsl, in});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"layer\": \"Rivers\", \"code\": \"0400000\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"rgb\": 0,"), std::string::npos) << r.out;
}


// Fields are trimmed, and without quotes just the first comma separates, so "Oil Wells, dry" stays
// whole. Inside quotes a comma is text and a doubled quote stands for one. CR LF, LF and a bare CR
// each end a line.
TEST(LayerMapFile, FieldsQuotedOrNotAndLinesOfAnyEnd) {
  const auto entries = parse_layer_map(
      "Roads,0300000\r\n  Wells , Oil Wells, dry \n\"a, \"\"b\"\"\",\"Faults\"\r\rlast,Rivers", "m.csv");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].layer, "Roads");
  EXPECT_EQ(entries[0].code_or_description, "0300000");
  EXPECT_EQ(entries[1].layer, "Wells");
  EXPECT_EQ(entries[1].code_or_description, "Oil Wells, dry");
  EXPECT_EQ(entries[2].layer, "a, \"b\"");
  EXPECT_EQ(entries[2].code_or_description, "Faults");
  EXPECT_EQ(entries[3].layer, "last");
  EXPECT_EQ(entries[3].line, 5);
}

// Four ways for a line to be malformed: no comma, a quote left open, text after the closing quote,
// and an empty layer. The good first line makes sure that the number 2 is really counted.
TEST(LayerMapFile, MalformedLinesAreUsageErrorsWithTheirLine) {
  for (const char* text : {"ok,1\nno comma\n", "ok,1\n\"open,1\n", "ok,1\n\"a\" x,1\n", "ok,1\n,1\n"}) {
    try {
      parse_layer_map(text, "m.csv");
      // Reached when the parser accepts the text; without this the test would pass silently if
      // nothing were thrown.
      ADD_FAILURE() << text;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), "--layer-map m.csv, line 2: expected \"layer,code\" or \"layer,description\"");
    }
  }
}

// The view gathers the tables in a folder of its own. The user's colour table appears there under
// the standard name ACADTBL.TBL in place of the program's, $CDF.MAP is carried over, and unrelated
// files are left out.
TEST(ProgramFolderView, HoldsTheGivenColourTableAndTheProgramsCodeTables) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "program");
  dir.write("program/$CDF.MAP", "codes");
  dir.write("program/ACADTBL.TBL", "standard");
  dir.write("program/other.txt", "not a table");
  const std::string mine = dir.write("mine.tbl", "mine");
  // Declared outside the block so that the path outlives the view; the last check needs it to see
  // that the destructor removed the folder.
  std::string folder;
  {
    ProgramFolderView view(dir.file("program"), mine);
    folder = view.path();
    EXPECT_EQ(read_file_bytes(folder + "/ACADTBL.TBL"), "mine");
    EXPECT_EQ(read_file_bytes(folder + "/$CDF.MAP"), "codes");
    EXPECT_FALSE(std::filesystem::exists(folder + "/other.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace quillon::cli
