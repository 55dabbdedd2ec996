// The built quillon-cli program, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "formats/shp/ShpTestFiles.h"
#include "support/TestSupport.h"

namespace quillon {
namespace {

using test::read_file_bytes;
using test::TempDir;

// Wraps one argument in single quotes, inside which a POSIX shell expands nothing. A single quote
// in the text closes the quoting, adds an escaped quote and opens it again, so it's becomes
// 'it'\''s'. An empty argument becomes '' and still reaches the program as a word of its own.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What one run left behind: code is the exit status, or -1 when the shell itself did not exit
// normally, and out and err are the whole of stdout and stderr. run_program fills it by position,
// so the order of the fields matters.
struct ProgramRun {
  int code;
  std::string out, err;
};

// Runs quillon-cli in the folder with its settings kept there too; environment: more NAME=VALUE
// words for it.
ProgramRun run_program(const TempDir& dir, const std::vector<std::string>& args, const std::string& environment = {}) {
  // The cd comes first, so relative names in args resolve in the test's folder, and the && keeps
  // the program from running elsewhere if it fails. environment goes in unquoted so that it can
  // hold several NAME=VALUE words; a caller has to quote its values with shell_quote.
  std::string command = "cd " + shell_quote(dir.path().string()) + " && XDG_CONFIG_HOME=" +
                        shell_quote(dir.file("config")) + " " + environment + " " +
                        shell_quote(std::string(QUILLON_BIN_DIR) + "/quillon-cli");
  for (const auto& a : args) command += " " + shell_quote(a);
  // Reading stdin from /dev/null gives any read an immediate end of file, so a run cannot wait for
  // the keyboard. The files stdout and stderr lie in the test's own folder and are replaced by
  // each run, so a test must not use these names for its data.
  command += " >" + shell_quote(dir.file("stdout")) + " 2>" + shell_quote(dir.file("stderr")) + " </dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code, hence the macros. A program killed by a
  // signal usually shows up as the shell's 128 plus the signal number, such as 139 for signal 11.
  // Both files are read into strings here, so a later run in the same folder leaves earlier
  // results intact.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file_bytes(dir.file("stdout")), read_file_bytes(dir.file("stderr"))};
}

// The registry as this test process builds it, used to skip tests and to work out expected texts.
// It is filled on the first call and kept for the life of the process, so pointers to its entries,
// as readable_format returns, stay usable across a test.
const FormatRegistry& registered() {
  static const FormatRegistry registry = [] {
    FormatRegistry r;
    register_all_formats(r);
    return r;
  }();
  return registry;
}

// Every format registered, the members of the families after the rest.
std::vector<FormatInfo> every_format() {
  // The plain formats are copied in registry order and the family members appended. The order
  // counts, as the formats test compares its text with the program's listing line by line.
  std::vector<FormatInfo> formats(registered().all().begin(), registered().all().end());
  for (const FormatFamily& family : registered().families())
    for (FormatInfo& f : family.members()) formats.push_back(std::move(f));
  return formats;
}

TEST(QuillonCli, FormatsListsWhatThisBuildReadsAndWrites) {
  TempDir dir;
  const ProgramRun r = run_program(dir, {"formats"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The first column fits the longest short name (the GDAL drivers' "ogr:ESRI Shapefile").
  const std::vector<FormatInfo> formats = every_format();
  // Ten is the least width; a longer name widens the column to its length plus a gap of two.
  // "ogr:ESRI Shapefile" has 18 characters and asks for 20.
  std::size_t width = 10;
  for (const auto& f : formats) width = std::max(width, f.short_name.size() + 2);
  std::string expected = "format";
  expected.resize(width, ' ');
  expected += "read  write  list text\n";
  // Each name is padded to the shared width, which is at least two more than any name, so resize
  // never cuts one off. The yes and no texts are padded to 6 and 7 characters, the widths of "read
  // " and "write  " in the heading.
  for (const auto& f : formats) {
    std::string line = f.short_name;
    line.resize(width, ' ');
    expected += line + (f.make_reader ? "yes   " : "no    ") + (f.make_writer ? "yes    " : "no     ") + f.list_text + "\n";
  }
  EXPECT_EQ(r.out, expected);
}

// Wrong usage is exit code 2 with the reason on stderr and nothing on stdout. None of the input
// files named here exists in the folder, so each case also shows that the arguments are judged
// before a missing input is reported, which would be exit code 1.
TEST(QuillonCli, UsageErrorsExitWithTwoAndSayWhy) {
  TempDir dir;
  // message is only a part of the expected stderr, so the wording around it may change without
  // breaking a case. The first case has no arguments at all.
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
      {{"convert", "--threads", "0", "in.asc", "out.asc"}, "--threads"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run_program(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Looks for key words instead of comparing whole help texts. The one long passage is the list of
// input formats, which pins both their order and the single entry that stands for the whole family
// of drivers.
TEST(QuillonCli, HelpIsCompleteAndExitsWithZero) {
  TempDir dir;
  const ProgramRun top = run_program(dir, {"--help"});
  EXPECT_EQ(top.code, 0);
  for (const char* word : {"formats", "info", "convert", "Exit codes"}) EXPECT_NE(top.out.find(word), std::string::npos) << word;
  const ProgramRun info = run_program(dir, {"info", "--help"});
  EXPECT_EQ(info.code, 0);
  for (const char* word : {"--from", "--json", "--entities", "--match", "--fix-line-ends", "--threads"})
    EXPECT_NE(info.out.find(word), std::string::npos) << word;
  // The format names come from the registry, a multiple-input format next to its single files, a
  // family of formats named once.
  EXPECT_NE(info.out.find("input format: shp, multishp, dxf, mol, asc, cdf, gpkg, geojson, kml, fgb, gml, ogr, "
                          "ogr:DRIVER, or the window's list text"),
            std::string::npos)
      << info.out;
  for (const char* word : {"--s-crs", "--t-crs", "--crs", "--ogr-layer"})
    EXPECT_NE(info.out.find(word), std::string::npos) << word;
}

// The first format with a reader in this build, or nullptr.
const FormatInfo* readable_format(bool with_writer) {
  // Takes formats in registry order and passes over multiple-input ones, since the callers name a
  // single file. The pointer leads into the static registry of registered(), so it outlives the
  // call and must not be freed.
  for (const auto& f : registered().all())
    if (f.make_reader && !f.multiple_input && (!with_writer || f.make_writer)) return &f;
  return nullptr;
}

TEST(QuillonCli, MissingInputIsNamed) {
  const FormatInfo* format = readable_format(false);
  if (!format) GTEST_SKIP() << "no reader in this build";
  TempDir dir;
  // The name carries an extension of a known format, so the run gets past telling the format and
  // fails on the missing file. An unknown extension would end as a usage error with code 2
  // instead.
  const std::string name = "nope" + format->extensions.front();
  const ProgramRun r = run_program(dir, {"info", name});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "quillon-cli: " + name + ": no such file\n");
}

// The program has to see that input and output are one file even when the two paths are spelled
// differently. The message is taken from kSameFileMessage, so the test follows its wording.
TEST(QuillonCli, RefusesToWriteOverItsInput) {
  const FormatInfo* format = readable_format(true);
  if (!format) GTEST_SKIP() << "no format with reader and writer in this build";
  TempDir dir;
  const std::string in = dir.write("map" + format->extensions.front(), "keep me\r\n");
  // The folder must exist, because the system looks up sub before it applies the "..". Without it,
  // sub/../map would not lead to the input at all and the second spelling would test something
  // else.
  std::filesystem::create_directory(dir.path() / "sub");
  for (const std::string& out : {in, std::string("sub/../map") + format->extensions.front()}) {
    const ProgramRun r = run_program(dir, {"convert", in, out});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("quillon-cli: Error: ") + kSameFileMessage + "\n");
  }
  // The text is no valid map, so unchanged bytes show that the refusal came before the output was
  // opened for writing.
  EXPECT_EQ(read_file_bytes(in), "keep me\r\n");
}

// Bad inputs: one line on stderr naming the file, exit 1; a file with nothing of its format is a
// warning, exit 0.
TEST(QuillonCli, BadInputsAreOneLineNamingTheFile) {
  TempDir dir;
  test::ShpBuilder shapes;
  shapes.poly(3, {{{0, 0}, {1, 1}, {2, 0}}});
  const std::string shp = read_file_bytes(shapes.write(dir, "tgre"));
  // Cuts the shapes in the middle of their only record while the index stays whole. The file
  // header takes 100 bytes and the record header 8, so the content starts at byte 108. A PolyLine
  // of one part and three points has 4 + 32 + 4 + 4 + 4 + 48 = 96 bytes and would end at 204, so
  // 150 falls inside it.
  dir.write("tgre.shp", shp.substr(0, 150));
  dir.write("tgre.dbf", test::make_dbf({{"NAME", 4}}, {{"A"}}));
  // A second complete set, written from the same shapes, which then loses only its index file. The
  // error has to name the missing lost.shx as well as the input the user gave.
  shapes.write(dir, "lost");
  std::filesystem::remove(dir.file("lost.shx"));
  // A well-formed DXF with a HEADER section and an EOF but no ENTITIES, so the error comes from
  // the missing section and not from broken pairs.
  dir.write("x.dxf", test::cr_lf({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC", "  0", "EOF"}));
  // The length is given explicitly: the literal has 21 characters, and the 22nd byte taken is its
  // terminating zero. The file thus ends in a NUL, which a string built without a length would
  // leave out.
  dir.write("x.asc", std::string("\x01\xFE\x7F random bytes \x80\x81\n\xC3", 22));
  dir.write("x.cdf", "B" + std::string(120, '\xFF') + "\r\n");
  // err is compared with the whole of stderr, so an extra line fails a case. format names the
  // reader a case depends on, which lets the loop pass over cases this build cannot run.
  struct Case {
    const char* format;
    std::vector<std::string> args;
    int code;
    std::string err;  // the whole of stderr
  } cases[] = {
      {"shp", {"convert", "tgre.shp", "out.asc", "--match", "none"}, 1,
       "quillon-cli: tgre.shp ends at byte 150, inside record 1 (its index gives 96 bytes) (error 62)\n"},
      {"shp", {"info", "lost.shp"}, 1, "quillon-cli: lost.shp: Could not find file lost.shx (error 53)\n"},
      {"shp", {"convert", "lost.shp", "lost.dxf"}, 1, "quillon-cli: lost.shp: Could not find file lost.shx (error 53)\n"},
      {"dxf", {"info", "x.dxf"}, 1, "quillon-cli: x.dxf is not a DXF file (no ENTITIES section) (error 321)\n"},
      {"dxf", {"convert", "x.dxf", "x.shp"}, 1, "quillon-cli: x.dxf is not a DXF file (no ENTITIES section) (error 321)\n"},
      // Nothing of the code tables is looked for: info matches no layers, and no entity has a code.
      {"asc", {"info", "x.asc"}, 0, "quillon-cli: Warning: no Landmark ASCII records found in x.asc\n"},
      // A binary line is shown cut, its bytes as hex.
      {"cdf", {"info", "x.cdf"}, 1,
       "quillon-cli: x.cdf, line 1: Type mismatch: header line \"B" + [] {
         // The message shows the first 80 bytes of the line: the B, then 79 of the 120 bytes 0xFF,
         // each written as \xff. The dots after it stand for the rest.
         std::string hex;
         for (int i = 0; i < 79; ++i) hex += "\\xff";
         return hex;
       }() + "...\" has no closed digit in column 9 (error 13)\n"},
  };
  for (const auto& c : cases) {
    const FormatInfo* format = registered().by_short_name(c.format);
    if (!format || !format->make_reader) continue;
    SCOPED_TRACE(c.args[1]);
    const ProgramRun r = run_program(dir, c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    // Only a failed run must leave stdout empty. The x.asc case succeeds with a warning, and info
    // may then print its result.
    if (c.code != 0) {
      EXPECT_EQ(r.out, "");
    }
  }
  // An error before the first entity leaves no output file.
  for (const char* output : {"out.asc", "lost.dxf", "x.shp", "x.shx", "x.dbf"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / output)) << output;
}

const std::string kExample = std::string(QUILLON_SOURCE_DIR) + "/examples/field.asc";
// The dollar sign belongs to the file name. It survives the trip through the shell because
// run_program puts arguments in single quotes; in double quotes $CDF would be taken for a
// variable.
const std::string kCdfMap = std::string(QUILLON_SOURCE_DIR) + "/examples/tables/$CDF.MAP";

// False for an unknown name as well as for a format that lacks one of the two directions, so a
// test can use it alone to decide whether to skip.
bool has_reader_and_writer(const char* short_name) {
  const FormatInfo* f = registered().by_short_name(short_name);
  return f && f->make_reader && f->make_writer;
}

TEST(QuillonCli, InfoOfTheExampleMap) {
  if (!has_reader_and_writer("asc")) GTEST_SKIP() << "no Landmark ASCII format in this build";
  TempDir dir;
  const ProgramRun json = run_program(dir, {"info", kExample, "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  // Compares the whole JSON, so the order of the keys, the spacing and the final line feed are all
  // part of what is checked. Layers stand in order of first use, which later tests rely on too.
  EXPECT_EQ(json.out,
            "{\"format\": \"asc\", \"layers\": [\"RED\", \"BLUE\", \"BLACK\", \"GREEN\", \"ORANGE\", \"PURPLE\"], "
            "\"entities\": {\"points\": 0, \"lines\": 0, \"polyline\": 6, \"text\": 8, \"circle\": 0, \"arc\": 0}, "
            "\"vertices\": 64, \"extents\": {\"minx\": 500500, \"miny\": 6000600, \"maxx\": 504500, \"maxy\": 6004600}}\n");
  const ProgramRun entities = run_program(dir, {"info", kExample, "--entities"});
  ASSERT_EQ(entities.code, 0) << entities.err;
  // Checks the first entity only, cut at the first line feed. The red line has rgb 255 because red
  // sits in the lowest byte of the value.
  EXPECT_EQ(entities.out.substr(0, entities.out.find('\n')),
            "{\"kind\": 2, \"layer\": \"RED\", \"code\": \"0900000\", \"colour\": 0, \"rgb\": 255, \"closed\": 255, "
            "\"linestyle\": \"\", \"text\": \"\", \"text_size\": 0, \"text_angle\": 0, \"text_just\": 0, "
            "\"text_units\": \"\", \"radius\": 0, \"angle_start\": 0, \"angle_end\": 0, "
            "\"x\": [501000,504500,504500,502200,501000], \"y\": [6001000,6001000,6003800,6004600,6003800], \"z\": []}");
  // With --entities there is one line per entity: 6 polylines and 8 texts make 14. Line feeds are
  // counted, so the last line must end with one too.
  std::size_t lines = 0;
  for (const char c : entities.out) lines += c == '\n';
  EXPECT_EQ(lines, 14u);
}

TEST(QuillonCli, ConvertJsonSummaryAndTheFilesItWrote) {
  if (!has_reader_and_writer("asc") || !has_reader_and_writer("shp")) GTEST_SKIP() << "needs asc and shp";
  TempDir dir;
  const ProgramRun r = run_program(dir, {"convert", kExample, "field.shp", "--json", "--cdf-map", kCdfMap, "--match", "smart"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The run time differs from run to run, so its number, with or without an exponent, becomes the
  // letter S before the texts are compared. Everything else in the summary has to match exactly.
  const std::string json = std::regex_replace(r.out, std::regex("\"seconds\": [0-9.e+-]+"), "\"seconds\": S");
  // The counts add up: 14 read are 6 written plus 8 texts left out, with none skipped. The codes
  // run parallel to the layers, an empty string standing for a layer without a code: RED has
  // 0300000, GREEN and ORANGE have none, PURPLE has 0700000.
  EXPECT_EQ(json,
            "{\"input\": \"" + kExample + "\", \"output\": \"field.shp\", \"from\": \"asc\", \"to\": \"shp\", "
            "\"files\": 1, \"cancelled\": false, \"entities\": {\"read\": 14, \"written\": 6, \"records\": 6, "
            "\"not_written\": {\"text\": {\"count\": 8, \"reason\": \"a PolyLine Shapefile holds no points or texts; "
            "choose Points, or Both\"}}, \"skipped\": 0, \"not_read\": 0, "
            "\"written_by_kind\": {\"points\": 0, \"lines\": 0, \"polyline\": 6, \"text\": 0, \"circle\": 0, \"arc\": 0}}, "
            "\"vertices\": 64, \"extents\": {\"minx\": 500500, \"miny\": 6000600, \"maxx\": 504500, \"maxy\": 6004600}, "
            "\"layers\": [\"RED\", \"BLUE\", \"BLACK\", \"GREEN\", \"ORANGE\", \"PURPLE\"], "
            "\"codes\": [\"0300000\", \"0500000\", \"0500000\", \"\", \"\", \"0700000\"], \"seconds\": S}\n");
  for (const char* name : {"field.shp", "field.shx", "field.dbf"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  // The texts a PolyLine set cannot hold end the run with a warning, and it still succeeds.
  EXPECT_NE(r.err.find("quillon-cli: warning: 8 texts not written: a PolyLine Shapefile holds no points or texts; "
                       "choose Points, or Both\n"),
            std::string::npos)
      << r.err;
  // The matches went to the settings under XDG_CONFIG_HOME.
  const std::string ini = read_file_bytes(dir.file("config/quillon/Quillon.ini"));
  EXPECT_NE(ini.find("RED=0300000"), std::string::npos) << ini;
}

// However many threads a run may take, it writes the same and says the same.
TEST(QuillonCli, ThreadsChangeNothingThatARunWritesOrSays) {
  if (!has_reader_and_writer("asc")) GTEST_SKIP() << "no Landmark ASCII format in this build";
  TempDir dir;
  // Holds, for each output name, what the first thread setting said and wrote; the later settings
  // are compared with it. Three outputs under four settings make 12 runs and 9 comparisons.
  std::map<std::string, std::string> first;
  for (const char* threads : {"1", "2", "7", ""}) {
    for (const char* output : {"out.cdf", "out.dxf", "out.shp"}) {
      // The output names are the same for each setting because the JSON repeats them, and a
      // different name would make the texts differ. From the second setting on the file already
      // exists, hence --overwrite.
      std::vector<std::string> args = {"convert", kExample, output, "--cdf-map", kCdfMap, "--overwrite", "--json"};
      // The empty string in the list stands for a run without --threads, where the program picks
      // the number itself.
      if (*threads) args.insert(args.end(), {"--threads", threads});
      const ProgramRun r = run_program(dir, args);
      ASSERT_EQ(r.code, 0) << r.err;
      const std::string said = std::regex_replace(r.out, std::regex("\"seconds\": [0-9.e+-]+"), "") + r.err;
      const std::string bytes = read_file_bytes(dir.file(output));
      const std::string key = output;
      if (!first.count(key)) {
        first[key] = said + bytes;
        continue;
      }
      // Compares with == inside EXPECT_TRUE, so a mismatch reports the output and the thread
      // setting instead of dumping the bytes of both files.
      EXPECT_TRUE(first[key] == said + bytes) << output << " with --threads " << threads;
    }
  }
  const ProgramRun one = run_program(dir, {"info", kExample, "--json", "--threads", "1"});
  const ProgramRun automatic = run_program(dir, {"info", kExample, "--json"});
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(one.out, automatic.out);
}

TEST(QuillonCli, ShapeTypeBothLeavesNothingOut) {
  if (!has_reader_and_writer("asc") || !has_reader_and_writer("shp")) GTEST_SKIP() << "needs asc and shp";
  TempDir dir;
  const ProgramRun polyline = run_program(dir, {"convert", kExample, "lines.shp", "--match", "none"});
  ASSERT_EQ(polyline.code, 0) << polyline.err;
  // Only the text before the first " in " is compared, which leaves the rest of the summary line
  // open. With a PolyLine set the 8 texts are left out; with both kinds the same 14 entities are
  // all written, which also means no warning.
  EXPECT_EQ(polyline.out.substr(0, polyline.out.find(" in ")),
            "6 entities written to lines.shp (polyline 6), 8 not written (text 8)");
  const ProgramRun both = run_program(dir, {"convert", kExample, "field.shp", "--match", "none", "--shape-type", "both"});
  ASSERT_EQ(both.code, 0) << both.err;
  EXPECT_EQ(both.out.substr(0, both.out.find(" in ")), "14 entities written to field.shp (polyline 6, text 8)");
  EXPECT_EQ(both.err.find("warning"), std::string::npos) << both.err;
  for (const char* name : {"field.shp", "field.shx", "field.dbf", "field_points.shp", "field_points.shx", "field_points.dbf"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  // The second set takes the output's name with _points added. Read back, the 8 texts count as
  // points, since that is the kind of shape this set holds.
  const ProgramRun points = run_program(dir, {"info", "field_points.shp", "--json"});
  ASSERT_EQ(points.code, 0) << points.err;
  EXPECT_NE(points.out.find("\"points\": 8,"), std::string::npos) << points.out;
}

// The number after "key": in a JSON text; -1 when the key is not there.
std::int64_t json_count(const std::string& json, const std::string& key) {
  // Takes the first match in the text. The opening quote is part of the pattern, so "written" does
  // not match inside "not_written", and a key followed by an object instead of a number is passed
  // over. The key goes into the pattern as it is, so it must hold no regex characters.
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": ([0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

// Counts the shapes with GDAL's ogrinfo, so the program's own figures are checked against another
// reader. The tool has to be on the PATH. Its error output goes into the same file and so appears
// in a failure message.
std::int64_t feature_count(const TempDir& dir, const std::string& shp) {
  const std::string out = dir.file("ogrinfo.txt");
  const int status = std::system(("ogrinfo -ro -so -al " + shell_quote(dir.file(shp)) + " >" + shell_quote(out) + " 2>&1").c_str());
  const std::string text = read_file_bytes(out);
  EXPECT_EQ(status, 0) << text;
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("Feature Count: ([0-9]+)"))) {
    // The function returns a value, so it cannot use ASSERT macros, which need a void function. It
    // records the failure and returns -1.
    ADD_FAILURE() << text;
    return -1;
  }
  return std::stoll(m[1]);
}

TEST(QuillonCli, EveryCorpusDrawingIsAccountedForInBothShapefiles) {
  if (!has_reader_and_writer("dxf") || !has_reader_and_writer("shp")) GTEST_SKIP() << "needs dxf and shp";
  const std::filesystem::path corpus = std::filesystem::path(QUILLON_CORPUS_DIR) / "dxf";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int drawings = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    // Each drawing gets a fresh folder. An out.shp left by the drawing before would make the next
    // run refuse to write without --overwrite.
    TempDir dir;
    const ProgramRun r = run_program(
        dir, {"convert", entry.path().string(), "out.shp", "--shape-type", "both", "--match", "none", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    ++drawings;
    const std::int64_t written = json_count(r.out, "written"), records = json_count(r.out, "records");
    // Lines and points go to separate sets, so the two counts are added before they are compared
    // with the totals of the summary.
    const std::int64_t features = feature_count(dir, "out.shp") + feature_count(dir, "out_points.shp");
    EXPECT_EQ(written, features) << r.out;
    EXPECT_EQ(records, features) << r.out;
    // Every entity read is written, left out with a reason, or empty.
    std::int64_t not_written = 0;
    const std::regex count("\"count\": ([0-9]+)");
    // Each reason for leaving entities out has its own "count", so all matches are added up. In a
    // summary with only {"text": {"count": 8, ...}} the sum is 8.
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), count), end; it != end; ++it) not_written += std::stoll((*it)[1]);
    EXPECT_EQ(written + not_written + json_count(r.out, "skipped"), json_count(r.out, "read")) << r.out;
    // Checks both directions: a warning appears when something was left out, and does not appear
    // when nothing was.
    EXPECT_EQ(not_written == 0, r.err.find("warning") == std::string::npos) << r.err;
  }
  // An empty corpus folder would run no check in the loop and pass, so at least one drawing is
  // required.
  EXPECT_GT(drawings, 0);
}

TEST(QuillonCli, SeveralShapefilesIntoOneOutputWithChosenFields) {
  if (!has_reader_and_writer("asc") || !has_reader_and_writer("shp")) GTEST_SKIP() << "needs asc and shp";
  TempDir dir;
  ASSERT_EQ(run_program(dir, {"convert", "-q", kExample, "a.shp", "--cdf-map", kCdfMap, "--match", "smart"}).code, 0);
  // The three files of a set belong together, so all are copied under the new name. The two inputs
  // then hold the same shapes.
  for (const char* ext : {".shp", ".shx", ".dbf"}) std::filesystem::copy_file(dir.file(std::string("a") + ext), dir.file(std::string("b") + ext));
  const ProgramRun both = run_program(dir, {"convert", "a.shp", "b.shp", "both.asc", "--match", "none", "--json"});
  ASSERT_EQ(both.code, 0) << both.err;
  EXPECT_NE(both.out.find("\"from\": \"multishp\", \"to\": \"asc\", \"files\": 2"), std::string::npos) << both.out;
  const ProgramRun one = run_program(dir, {"info", "a.shp", "--json"});
  // Cuts the JSON down to the part from the vertex count on, since what comes before names
  // different formats. substr throws when the key is missing, so the lambda is called only after
  // both runs are known to have succeeded.
  const auto written = [](const std::string& json) { return json.substr(json.find("\"vertices\"")); };
  const ProgramRun two = run_program(dir, {"info", "both.asc", "--json"});
  ASSERT_EQ(one.code, 0) << one.err;
  ASSERT_EQ(two.code, 0) << two.err;
  // both.asc was made from two copies of the shapes in a.shp, so its figures must differ from
  // those of one copy.
  EXPECT_NE(written(one.out), written(two.out));

  // The smart matching at the start put codes in the table of a.shp, and --layer-field makes that
  // column supply the layer names. A field the table does not have is a usage error that quotes
  // the name.
  const ProgramRun by_code = run_program(dir, {"info", "a.shp", "--layer-field", "code", "--json"});
  ASSERT_EQ(by_code.code, 0) << by_code.err;
  EXPECT_NE(by_code.out.find("\"layers\": [\"0300000\", \"0500000\""), std::string::npos) << by_code.out;
  const ProgramRun unknown = run_program(dir, {"info", "a.shp", "--layer-field", "nope"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("--layer-field: the table has no field \"nope\""), std::string::npos) << unknown.err;
}


// The code tables are looked for only by what uses them: layer matching and the CDF reader. One
// not found is one line, however often it is wanted.
TEST(QuillonCli, CodeTablesAreLookedForOnlyWhereUsed) {
  if (!has_reader_and_writer("asc") || !has_reader_and_writer("cdf") || !has_reader_and_writer("dxf"))
    GTEST_SKIP() << "needs asc, cdf and dxf";
  const std::string cdf = test::existing_file(std::string(QUILLON_FIXTURES_DIR) + "/cdf/sample.cdf");
  // Here the options are given the folder of the tables, while other tests pass the path of a
  // table file; both forms are accepted.
  const std::string tables = std::string(QUILLON_SOURCE_DIR) + "/examples/tables";
  const std::string missing_codes = "quillon-cli: $CDF.MAP not found: codes have no descriptions; give --cdf-map\n";
  // err is the whole of stderr, so a warning printed twice for one missing table fails the case.
  // An empty string demands a run without any message.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"info", kExample}, ""},
      {{"info", kExample, "--match", "smart"}, missing_codes},
      {{"convert", kExample, "none.dxf", "--match", "none"}, ""},
      {{"convert", kExample, "none.cdf", "--match", "none"}, ""},
      // Layers are matched only for an output that writes codes.
      {{"convert", kExample, "remembered.dxf"}, ""},
      {{"convert", kExample, "remembered.cdf"}, missing_codes},
      {{"info", cdf}, missing_codes + "quillon-cli: $LNGSL.DAT not found: codes have no colours; give --lngsl\n"},
      {{"info", cdf, "--cdf-map", tables, "--lngsl", tables}, ""},
      {{"convert", cdf, "out.asc", "--match", "none", "--cdf-map", tables}, 
       "quillon-cli: $LNGSL.DAT not found: codes have no colours; give --lngsl\n"},
  };
  // One folder serves all the cases, so each conversion writes under a name of its own; a repeated
  // one would be refused as an existing output.
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun r = run_program(dir, c.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
  }
}

// Any file of the Shapefile set counts as the output: none is replaced without --overwrite.
TEST(QuillonCli, AnExistingOutputIsReplacedOnlyWithOverwrite) {
  if (!has_reader_and_writer("asc") || !has_reader_and_writer("shp")) GTEST_SKIP() << "needs asc and shp";
  for (const std::string ext : {".shp", ".shx", ".dbf"}) {
    SCOPED_TRACE(ext);
    TempDir dir;
    // Just one file of the set exists before the run. The refusal has to name that file, even when
    // it is the .shx or .dbf and not the output that was asked for.
    dir.write("same" + ext, "unrelated");
    const ProgramRun refused = run_program(dir, {"convert", kExample, "same.shp", "--match", "none"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "quillon-cli: same" + ext + " exists (use --overwrite to replace it)\n");
    EXPECT_EQ(read_file_bytes(dir.file("same" + ext)), "unrelated");
    // After the refusal only the file that was there before may exist: no part of a new set was
    // begun.
    for (const std::string other : {".shp", ".shx", ".dbf"})
      EXPECT_EQ(std::filesystem::exists(dir.path() / ("same" + other)), other == ext) << other;

    const ProgramRun replaced = run_program(dir, {"convert", "-q", kExample, "same.shp", "--match", "none", "--overwrite"});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    // Reading the result back shows that the unrelated text was really replaced by a file that
    // fits the other two.
    const ProgramRun info = run_program(dir, {"info", "same.shp", "--json"});
    EXPECT_NE(info.out.find("\"polyline\": 6,"), std::string::npos) << info.out << info.err;
  }
}

// Grid output asks nothing the options answer, and without all three fields writes nothing.
TEST(QuillonCli, GridOutputNeedsItsThreeFields) {
  const FormatInfo* grd = registered().by_short_name("grd");
  if (!has_reader_and_writer("asc") || !grd || !grd->make_writer) GTEST_SKIP() << "needs asc and grd";
  TempDir dir;
  std::vector<std::vector<std::string>> rows;
  // Makes 14 rows, one for each entity of the example map: T1, R1, 1, then T2, R1, 2 and so on.
  for (int i = 1; i <= 14; ++i) rows.push_back({"T" + std::to_string(i), "R1", std::to_string(i)});
  dir.write("tr.dbf", test::make_dbf({{"TWP", 4}, {"RGE", 4}, {"SEC", 4}}, rows));
  // Only the range field is given, so the message must name the two that are missing and list the
  // fields the table offers.
  const ProgramRun partial = run_program(dir, {"convert", kExample, "out.grd", "--tr-table", "tr.dbf", "--range", "RGE"});
  EXPECT_EQ(partial.code, 2);
  EXPECT_EQ(partial.err, "quillon-cli: grid output needs --township, --section (the fields of tr.dbf: TWP, RGE, SEC)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.grd"));

  const ProgramRun whole = run_program(dir, {"convert", kExample, "out.grd", "--tr-table", "tr.dbf", "--township", "TWP",
                                             "--range", "RGE", "--section", "SEC"});
  EXPECT_EQ(whole.code, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  // The first row's values T1, R1 and 1 give the 11 characters compared; the section number 1 is
  // written as S1.
  EXPECT_EQ(read_file_bytes(dir.file("out.grd")).substr(0, 11), ">,T1,R1,S1,");
}

// A minimal DXF of one LINE on layer L1 with colour 1, from (0,0) to (5,5), written as pairs of a
// group code line and a value line. Several tests edit or compare this exact text, so a change to
// it affects them too.
const std::string kRedLine = test::cr_lf({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", "  8", "L1", " 62", "1", " 10", "0",
                                         " 20", "0", " 11", "5", " 21", "5", "  0", "ENDSEC", "  0", "EOF"});

TEST(QuillonCli, ColourTableOptionReplacesTheOneBesideTheProgram) {
  const FormatInfo* dxf = registered().by_short_name("dxf");
  if (!dxf || !dxf->make_reader) GTEST_SKIP() << "no DXF reader in this build";
  TempDir dir;
  dir.write("line.dxf", kRedLine);
  std::string table(800, '\0');
  table[6] = 1, table[7] = 2, table[8] = 3;  // colour 1, Motorola order: blue, green, red
  dir.write("mine.tbl", table);
  const ProgramRun standard = run_program(dir, {"info", "line.dxf", "--entities"});
  ASSERT_EQ(standard.code, 0) << standard.err;
  EXPECT_NE(standard.out.find("\"colour\": 1, \"rgb\": 255,"), std::string::npos) << standard.out;
  const ProgramRun mine = run_program(dir, {"info", "line.dxf", "--entities", "--colour-table", "mine.tbl"});
  ASSERT_EQ(mine.code, 0) << mine.err;
  // The rgb value puts blue in the highest byte and red in the lowest, so the 1, 2 and 3 written
  // to the table give 1 * 65536 + 2 * 256 + 3 = 66051. The standard table gives 255, pure red, for
  // the same colour number.
  EXPECT_NE(mine.out.find("\"colour\": 1, \"rgb\": 66051,"), std::string::npos) << mine.out;
}

TEST(QuillonCli, ColoursCarryAcrossFormats) {
  if (!has_reader_and_writer("dxf") || !has_reader_and_writer("asc") || !has_reader_and_writer("shp"))
    GTEST_SKIP() << "needs dxf, asc and shp";
  TempDir dir;
  std::string black = kRedLine;
  black.replace(black.find(" 62\r\n1\r\n"), 9, " 62\r\n7\r\n");
  dir.write("black.dxf", black);
  dir.write("red.asc", test::cr_lf({"LINE, , , , ,RED", "XY,1,2", "XY,3,4"}));
  // Colour 7 draws black on the white of a map: black in Landmark ASCII and in a Shapefile's table.
  ASSERT_EQ(run_program(dir, {"convert", "black.dxf", "black.asc", "-q", "--match", "none"}).code, 0);
  EXPECT_NE(read_file_bytes(dir.file("black.asc")).find("LINE, , , , ,BLACK\r\n"), std::string::npos);
  ASSERT_EQ(run_program(dir, {"convert", "black.dxf", "black.shp", "-q", "--match", "none"}).code, 0);
  const std::string table = read_file_bytes(dir.file("black.dbf"));
  EXPECT_NE(table.find("BLACK"), std::string::npos);
  EXPECT_EQ(table.find("WHITE"), std::string::npos);
  // A RED Landmark line has no colour number: DXF gets the index nearest its RGB, 1.
  ASSERT_EQ(run_program(dir, {"convert", "red.asc", "red.dxf", "-q", "--match", "none"}).code, 0);
  const std::string dxf = read_file_bytes(dir.file("red.dxf"));
  // Matches neighbouring pairs in one piece: layer RED, line type CONTINUOUS, colour 1. It
  // therefore fixes the order in which the writer puts out these groups as well as their values.
  EXPECT_NE(dxf.find("POLYLINE\r\n  8\r\nRED\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n"), std::string::npos) << dxf;
}

TEST(QuillonCli, LineFeedOnlyDxfUnderEachPolicy) {
  const FormatInfo* dxf = registered().by_short_name("dxf");
  if (!dxf || !dxf->make_reader) GTEST_SKIP() << "no DXF reader in this build";
  std::string lf = kRedLine;
  // Removes the CR of each CR LF, one at a time, until no pair is left. Only the line ends change,
  // so a correct repair must give back kRedLine byte for byte.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::string expected = "\"entities\": {\"points\": 0, \"lines\": 1,";
  // The map has to be read under every policy, so the expected entities are the same for all
  // cases. They differ in what happens to the files: with no option or with never the input keeps
  // its bytes, overwrite repairs it in place, and copy= leaves it alone and writes the repaired
  // text to the named file.
  struct Case {
    std::vector<std::string> options;
    bool input_repaired;
    const char* copy;  // the repaired copy, when one is made
  } cases[] = {
      {{}, false, nullptr},
      {{"--fix-line-ends", "never"}, false, nullptr},
      {{"--fix-line-ends", "overwrite"}, true, nullptr},
      {{"--fix-line-ends", "copy=fixed.dxf"}, false, "fixed.dxf"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("lf.dxf", lf);
    std::vector<std::string> args{"info", "lf.dxf", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramRun r = run_program(dir, args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    EXPECT_EQ(read_file_bytes(dir.file("lf.dxf")), c.input_repaired ? kRedLine : lf);
    if (c.copy) {
      EXPECT_EQ(read_file_bytes(dir.file(c.copy)), kRedLine);
    }
  }
}

// The README's example: a Landmark ASCII map in UTM zone 15N into a GeoPackage in longitude and
// latitude, one layer per map layer, with the system on every layer; and back into a CDF file
// through the layer matching, the codes from a layer map.
TEST(QuillonCliGis, FieldMapIntoAGeoPackageInLongitudeAndLatitudeAndBack) {
  TempDir dir;
  dir.write("field.asc", read_file_bytes(test::existing_file(QUILLON_SOURCE_DIR "/examples/field.asc")));
  const ProgramRun to_gis =
      run_program(dir, {"convert", "field.asc", "field.gpkg", "--s-crs", "EPSG:32615", "--t-crs", "EPSG:4326", "-q"});
  ASSERT_EQ(to_gis.code, 0) << to_gis.err;
  const ProgramRun layers = run_program(dir, {"info", "field.gpkg", "--json"});
  ASSERT_EQ(layers.code, 0) << layers.err;
  EXPECT_NE(layers.out.find("\"layers\": [\"RED\", \"BLUE\", \"BLACK\", \"GREEN\", \"ORANGE\", \"PURPLE\"]"), std::string::npos)
      << layers.out;
  // Longitude and latitude: the field lies near 93 W, 54 N.
  EXPECT_NE(layers.out.find("\"extents\": {\"minx\": -92.99"), std::string::npos) << layers.out;
  EXPECT_NE(layers.out.find("\"miny\": 54.15"), std::string::npos) << layers.out;
  const std::string command = "ogrinfo -ro -so -al " + shell_quote(dir.file("field.gpkg")) + " >" +
                              shell_quote(dir.file("ogrinfo.txt")) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string info = read_file_bytes(dir.file("ogrinfo.txt"));
  // Counts the closing part of a WGS 84 definition in the ogrinfo listing. Six map layers became
  // six layers of the GeoPackage, and each has to carry the system itself.
  std::size_t systems = 0;
  for (std::size_t at = info.find("ID[\"EPSG\",4326]]"); at != std::string::npos; at = info.find("ID[\"EPSG\",4326]]", at + 1))
    ++systems;
  EXPECT_EQ(systems, 6u) << info;

  // The layer map gives codes to two layers only. The summary lists codes in layer order, so RED's
  // 0500000 comes first and BLUE's 0400000 second.
  dir.write("map.csv", "RED,0500000\nBLUE,0400000\n");
  const std::string tables = QUILLON_SOURCE_DIR "/examples/tables/";
  const ProgramRun back = run_program(dir, {"convert", "field.gpkg", "back.cdf", "--layer-map", "map.csv", "--cdf-map",
                                            tables + "$CDF.MAP", "--lngsl", tables + "$LNGSL.DAT", "--json"});
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_NE(back.out.find("\"codes\": [\"0500000\", \"0400000\""), std::string::npos) << back.out;
  const std::string cdf = read_file_bytes(dir.file("back.cdf"));
  // A header line is a B, seven digits of code, then the closed digit in column 9. B05000001 is
  // thus code 0500000, closed, and B04000000 below is code 0400000, not closed. rfind with
  // position 0 tests only the start of the file.
  EXPECT_EQ(cdf.rfind("B05000001", 0), 0u) << cdf.substr(0, 80);  // the lease, closed, first
  EXPECT_NE(cdf.find("B04000000"), std::string::npos);
}

// Options that name something unknown, contradict each other or ask for an impossible output end
// with code 2 before any output is made. An unknown driver and a known one that cannot write get
// different messages.
TEST(QuillonCliGis, ChoicesThatCannotBeMadeAreUsageErrors) {
  TempDir dir;
  dir.write("field.asc", read_file_bytes(test::existing_file(QUILLON_SOURCE_DIR "/examples/field.asc")));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--t-crs", "EPSG:999999"}, "--t-crs: unknown coordinate system \"EPSG:999999\""},
      {{"--s-crs", "somewhere"}, "--s-crs: unknown coordinate system \"somewhere\""},
      {{"--crs", "EPSG:4326", "--t-crs", "EPSG:3857"}, "it cannot go with --t-crs"},
      {{"--to", "ogr:Nope"}, "--to: unknown format \"ogr:Nope\""},
      {{"--to", "ogr:ESRIJSON"}, "output format \"ESRIJSON through GDAL (ogr:ESRIJSON)\" cannot be written"},
      {{"--ogr-layers", "sideways"}, "--ogr-layers: sideways not in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case adds its options to the same complete command, so the option under test is the
    // only reason to fail.
    std::vector<std::string> args{"convert", "field.asc", "out.gpkg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun r = run_program(dir, args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.gpkg")));
  }
  // A reprojection without a source system is a conversion error that says what is missing.
  const ProgramRun unsourced = run_program(dir, {"convert", "field.asc", "out.gpkg", "--t-crs", "EPSG:4326"});
  EXPECT_EQ(unsourced.code, 1);
  EXPECT_NE(unsourced.err.find("field.asc: reprojecting to EPSG:4326 needs the input's coordinate system"),
            std::string::npos)
      << unsourced.err;
}

TEST(QuillonCliGis, AnyGdalDriverByNameAndChosenLayersOfAnInput) {
  TempDir dir;
  dir.write("field.asc", read_file_bytes(test::existing_file(QUILLON_SOURCE_DIR "/examples/field.asc")));
  const ProgramRun mapinfo =
      run_program(dir, {"convert", "field.asc", "field.tab", "--to", "ogr:MapInfo File", "--crs", "EPSG:32615", "-q"});
  ASSERT_EQ(mapinfo.code, 0) << mapinfo.err;
  // A .tab is read as a GIS data set; one layer of it on request.
  const ProgramRun all = run_program(dir, {"info", "field.tab", "--json"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_NE(all.out.find("\"format\": \"ogr\""), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\"polyline\": 6, \"text\": 8"), std::string::npos) << all.out;
  // The .tab has a single layer called field, and the map's own layer names are kept in its column
  // layer. Choosing that column brings the six names back.
  const ProgramRun one = run_program(dir, {"info", "field.tab", "--ogr-layer", "field", "--layer-field", "layer",
                                           "--json"});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_NE(one.out.find("\"layers\": [\"RED\", \"BLUE\", \"BLACK\", \"GREEN\", \"ORANGE\", \"PURPLE\"]"),
            std::string::npos)
      << one.out;
  const ProgramRun missing = run_program(dir, {"info", "field.tab", "--ogr-layer", "Nope"});
  // A layer that the data set does not have ends with code 1, unlike an unknown --layer-field,
  // which is a usage error with code 2. The message lists the layers there are.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("the data set has no layer \"Nope\" (layers: field)"), std::string::npos) << missing.err;
}

// Joins the arguments with single spaces to label a case in failure messages. It quotes nothing,
// so the text is not meant to be run as a command.
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

// The program loads GDAL only for a run that needs it: pointed at a module that is not there,
// every conversion of its own formats still works, a .prj copied along included, and each run
// that needs GDAL fails with the module's path and the loader's reason.
TEST(QuillonCliGis, WithoutTheGdalModuleOnlyWhatNeedsGdalFails) {
  TempDir dir;
  dir.write("field.asc", read_file_bytes(test::existing_file(QUILLON_SOURCE_DIR "/examples/field.asc")));
  dir.write("map.dxf", read_file_bytes(test::existing_file(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf")));
  for (const char* ext : {".shp", ".shx", ".dbf"})
    dir.write(std::string("placed") + ext,
              read_file_bytes(test::existing_file(std::string(QUILLON_FIXTURES_DIR "/shp/polyline") + ext)));
  dir.write("placed.prj", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                          "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  const std::string tables = "--cdf-map=" QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP";
  const std::string styles = "--lngsl=" QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT";
  // The content is no GeoPackage. That does not matter here, since the run has to fail on loading
  // the module before the data is read.
  dir.write("data.gpkg", "not looked at");
  const std::string module = dir.file("nowhere/quillon-gdal.so");
  // run_program puts this text into the command as it stands, so the path is quoted here.
  const std::string environment = "QUILLON_GDAL_MODULE=" + shell_quote(module);

  // The order matters: the conversion to field.cdf must come before the one that reads it back
  // into back.asc. All runs share one folder, so each writes to a new name.
  const std::vector<std::vector<std::string>> working = {
      {"--version"},
      {"convert", "--help"},
      {"convert", "map.dxf", "map.shp", "--shape-type", "polyline", "--match", "none", "-q"},
      {"convert", "placed.shp", "placed.dxf", "--match", "none", "-q"},
      {"convert", "field.asc", "field.cdf", "--points", "ignore", tables, styles, "--match", "none", "-q"},
      {"convert", "field.cdf", "back.asc", tables, styles, "--match", "none", "-q"},
      {"info", "placed.shp"},
  };
  for (const auto& args : working) {
    SCOPED_TRACE(joined(args));
    const ProgramRun r = run_program(dir, args, environment);
    EXPECT_EQ(r.code, 0) << r.err;
    // The exit code alone would not show a failed attempt to load the module that the run then
    // ignored, so stderr must not mention it either.
    EXPECT_EQ(r.err.find("GDAL module"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("map.shp")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("back.asc")));

  // Each of these reaches GDAL by another way: a GIS output, a driver named outright, a
  // reprojection with the source system given or taken from a .prj, a .prj to be written, a GIS
  // input, and the list of drivers.
  const std::vector<std::vector<std::string>> needing = {
      {"convert", "field.asc", "field.gpkg"},
      {"convert", "field.asc", "field.tab", "--to", "ogr:MapInfo File"},
      {"convert", "map.dxf", "moved.dxf", "--s-crs", "EPSG:32615", "--t-crs", "EPSG:4326"},
      {"convert", "placed.shp", "moved.dxf", "--t-crs", "EPSG:32615", "--match", "none"},
      // The Shapefile writer writes the .prj as GDAL exports the input's.
      {"convert", "placed.shp", "copy.shp", "--match", "none"},
      {"info", "data.gpkg"},
      {"formats"},
  };
  for (const auto& args : needing) {
    SCOPED_TRACE(joined(args));
    const ProgramRun r = run_program(dir, args, environment);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("quillon-cli: " + module +
                         ": the GDAL module, which GIS formats and coordinate systems need, cannot be loaded: "
                         "cannot open shared object file: No such file or directory (error 50002)\n"),
              std::string::npos)
        << r.err;
  }
  // The formats list what needs no GDAL to know before the error.
  const ProgramRun formats = run_program(dir, {"formats"}, environment);
  // The list is printed up to the point where the drivers would have to be asked for. Without
  // their long names the first column keeps its least width of 10, so "ogr" is followed by seven
  // spaces, and no line may begin with "ogr:".
  EXPECT_NE(formats.out.find("\nogr       yes   no     GIS Data Set through GDAL (*.*)\n"), std::string::npos)
      << formats.out;
  EXPECT_EQ(formats.out.find("\nogr:"), std::string::npos) << formats.out;
}

}  // namespace
}  // namespace quillon
