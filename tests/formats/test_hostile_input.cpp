// Every prefix and every byte-flipped copy of the fixtures and sample files either converts or
// stops with a QuillonError; nothing else may escape a reader, and nothing may crash or hang.
// Known bad inputs stop with their own number and message, or convert with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "formats/shp/ShpTestFiles.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace fs = std::filesystem;
using namespace quillon;

namespace {

// Feeds damaged and hand-built input files through ConversionRun and checks that each run either
// finishes or throws a QuillonError. The first test takes the sample files, cuts or flips them at
// chosen offsets and counts the results. The second takes a table of bad inputs and compares error
// number, text, position and warnings exactly. Both send entities to this writer, which creates no
// output file and reports one record for each entity, and both answer message boxes through
// HostileServices, so no run waits for a user.
class DiscardingWriter : public Writer {
 public:
  void set_filename(const std::string& path) override { m_name = path; }
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity& entity) override {
    m_vertices += entity.last_vertex() + 1;
    return WriteOutcome::written(1);
  }
  std::int64_t vertices() const { return m_vertices; }

 private:
  std::string m_name;
  std::int64_t m_vertices = 0;
};

// The headless answers: keep files as they are, take the first field, ignore points.
class HostileServices : public test::ScriptedServices {
 public:
  HostileServices() { program_folder_path = QUILLON_BIN_DIR; }
  // Files with bare line feeds are read as they are, so every sample reaches its reader.
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    // Called for its record in `messages`, which BadInputs later compares with the expected
    // warnings. The scripted answer it returns is dropped.
    test::ScriptedServices::message_box(title, text, icon, buttons);
    // The qualified call goes past ScriptedServices to the base class's own answer, so only a
    // Yes/No/Cancel question is decided here.
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : Services::message_box(title, text, icon, buttons);
  }
};

// Walks both sample folders with the error_code overloads, so a folder that can't be opened or
// advanced ends its walk without throwing. Sorting makes the order the same from run to run,
// whatever order the file system lists entries in.
std::vector<fs::path> sample_files() {
  std::vector<fs::path> files;
  for (const char* root : {QUILLON_FIXTURES_DIR, QUILLON_CORPUS_DIR}) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(test::existing_folder(root), ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Offsets to cut or flip at: every one for small files, 64 evenly spaced ones for large files.
std::vector<std::size_t> positions(std::size_t size) {
  std::vector<std::size_t> at;
  // Size 0 gives no offsets. The size itself is never an offset, so flipping at each one stays in
  // bounds, and a cut at 0 yields an empty file.
  if (size <= 64) {
    for (std::size_t i = 0; i < size; ++i) at.push_back(i);
  } else {
    // Multiplying before dividing spreads the offsets over the whole file: for 100 bytes, k = 1
    // gives 1 and k = 63 gives 98. With more than 64 bytes no two offsets coincide.
    for (std::size_t k = 0; k < 64; ++k) at.push_back(k * size / 64);
  }
  return at;
}

// Running totals for one sample file, shared by its cuts and flips. A call of convert_bytes that
// returns adds one to exactly one of them.
struct Outcome {
  int converted = 0;
  int refused = 0;
};

// Runs the reader of the file's format over `bytes` placed beside the original's side files.
void convert_bytes(const FormatRegistry& registry, const FormatInfo& format, const fs::path& original,
                   const std::string& bytes, Outcome& outcome) {
  // A new folder for each call, so nothing a run leaves behind or repairs in place can reach the
  // next one.
  test::TempDir dir;
  const std::string name = original.filename().string();
  // Side files of a Shapefile set come along unchanged.
  for (const char* ext : {".shx", ".dbf", ".SHX", ".DBF", ".cpg"}) {
    const fs::path side = fs::path(original).replace_extension(ext);
    // Tried for samples of every format; the existence test is what limits it to sets that have
    // such files. The sample itself is left out because its changed bytes are written below.
    if (side != original && fs::exists(side)) fs::copy_file(side, dir.path() / side.filename());
  }
  // Keeping the original file name keeps the stem equal to that of the side files, by which a
  // Shapefile's index and table are found.
  const std::string input = dir.write(name, bytes);
  HostileServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = input;
  inputs.input_format = &format;
  // Only QuillonError is caught. Any other exception leaves this function and fails the test, with
  // the SCOPED_TRACE of the caller telling file and offset.
  try {
    run.run_into(inputs, writer);
    ++outcome.converted;
  } catch (const QuillonError& e) {
    // A clear error names the file it is about.
    EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos)
        << original << ": " << e.what();
    ++outcome.refused;
  }
}

}  // namespace

// Each sample with a registered reader is converted at most 128 times: up to 64 prefixes, then up
// to 64 copies with one changed byte.
TEST(HostileInput, PrefixesAndFlippedBytesConvertOrStopWithAClearError) {
  FormatRegistry registry;
  register_all_formats(registry);
  int files_tried = 0;
  for (const auto& file : sample_files()) {
    const FormatInfo* format = registry.by_path_extension(file.string(), false);
    if (!format) continue;
    ++files_tried;
    const std::string bytes = test::read_file_bytes(file.string());
    Outcome outcome;
    for (std::size_t cut : positions(bytes.size())) {
      SCOPED_TRACE(file.string() + " cut at " + std::to_string(cut));
      convert_bytes(registry, *format, file, bytes.substr(0, cut), outcome);
    }
    for (std::size_t at : positions(bytes.size())) {
      SCOPED_TRACE(file.string() + " flipped at " + std::to_string(at));
      // A fresh copy each time, so exactly one byte differs from the sample.
      std::string flipped = bytes;
      // Inverts all eight bits, so the byte is sure to change: '0' (0x30) becomes 0xCF.
      flipped[at] = static_cast<char>(~static_cast<unsigned char>(flipped[at]));
      convert_bytes(registry, *format, file, flipped, outcome);
    }
    EXPECT_GT(outcome.converted + outcome.refused, 0) << file;
  }
  // Without this, a build with no matching readers or no samples would pass having tested nothing.
  if (files_tried == 0) GTEST_SKIP() << "no registered reader for any sample file";
}

namespace {

using test::cr_lf;
using test::put_be;
using test::put_le;
using test::ShpBuilder;
using test::TempDir;

// What a bad input does: stops with an error (number not 0) or converts with warnings. A line of
// -1 is not checked.
struct Expected {
  std::string input;
  std::string format;  // short name of the reader
  // With 0 the run must return normally, and message, line and record are then not compared.
  int number = 0;
  std::string message;           // the error's whole text
  std::int64_t line = 0, record = 0;  // where the error says it happened
  // Whole texts in the order shown. An empty list demands that no message box appears, also when
  // the run stops with an error.
  std::vector<std::string> warnings;
};

// `make` writes its files into the test's folder and only then returns the expectation, because
// the expected texts contain paths that are not known before the folder exists.
struct BadInput {
  const char* name;
  std::function<Expected(const TempDir&)> make;
  friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

// The fixed seed gives the same bytes on every run and platform, since the standard defines the
// output of mt19937.
std::string random_bytes(std::size_t count) {
  std::mt19937 engine(20240611);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(engine() & 0xFF);
  return bytes;
}

// A Shapefile set with a table of one record per shape.
std::string shapefile_set(const TempDir& dir, const ShpBuilder& shapes, int records, const std::string& stem = "tgre") {
  // Writes the .shp and its .shx; the table follows below. `records` sets only the number of table
  // rows, so callers must pass the number of shapes themselves.
  const std::string path = shapes.write(dir, stem);
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(records), std::vector<std::string>{"A"});
  dir.write(stem + ".dbf", test::make_dbf({{"NAME", 4}}, rows));
  return path;
}

// Shortens the file in place and returns the same path, so calls can be nested. A file already
// shorter than `size` stays whole.
std::string cut_file(const std::string& path, std::size_t size) {
  test::write_file_bytes(path, test::read_file_bytes(path).substr(0, size));
  return path;
}

// A polyline of three vertices: 96 bytes of content.
ShpBuilder one_polyline() {
  ShpBuilder b;
  // The 96 bytes are 4 for the type, 32 for the box, 4 + 4 for the part and point counts, 4 for
  // the part's start and 3 * 16 for the vertices.
  b.poly(3, {{{0, 0}, {1, 1}, {2, 0}}});
  return b;
}

ShpBuilder points(int count) {
  ShpBuilder b;
  for (int i = 0; i < count; ++i) b.point(i, i);
  return b;
}

const BadInput kBadInputs[] = {
    {"ShpCutInsideRecord",
     [](const TempDir& dir) {
       // The content starts at byte 108, after the 100-byte file header and the 8-byte record
       // header, and would end at 204, so 150 falls inside it.
       const std::string shp = cut_file(shapefile_set(dir, one_polyline(), 1), 150);
       return Expected{shp, "shp", err::InputPastEndOfFile,
                      shp + " ends at byte 150, inside record 1 (its index gives 96 bytes) (error 62)", 0, 1, {}};
     }},
    {"ShpCutBeforeRecord",
     [](const TempDir& dir) {
       // A point record takes 8 + 20 bytes, so record 1 ends at 100 + 28 = 128 and the cut removes
       // record 2 entirely.
       const std::string shp = cut_file(shapefile_set(dir, points(2), 2), 128);
       return Expected{shp, "shp", err::InputPastEndOfFile,
                      shp + " ends at byte 128, before record 2 (its index places it at byte 128) (error 62)", 0, 2, {}};
     }},
    {"ShxMissing",
     [](const TempDir& dir) {
       const std::string shp = shapefile_set(dir, points(1), 1);
       std::filesystem::remove(dir.file("tgre.shx"));
       return Expected{shp, "shp", err::FileNotFound, shp + ": Could not find file " + dir.file("tgre.shx") + " (error 53)",
                      0, 0, {}};
     }},
    {"ShxPointsPastWholeShp",
     [](const TempDir& dir) {
       const std::string shp = shapefile_set(dir, points(1), 1);
       std::string shx = test::read_file_bytes(dir.file("tgre.shx"));
       std::string entry;
       // Index entries are big-endian and count 16-bit words: offset 100000 is byte 200000, and
       // length 10 is 20 bytes, which with the 8-byte record header ends at 200028.
       put_be(entry, 100000);
       put_be(entry, 10);
       test::write_file_bytes(dir.file("tgre.shx"), shx.replace(100, 8, entry));
       return Expected{shp, "shp", err::InvalidFileFormat,
                      dir.file("tgre.shx") + ", record 1, byte 100: the index gives record 1 bytes 200000 to 200028, past the end of " +
                          shp + " (128 bytes) (error 321)",
                      0, 1, {}};
     }},
    {"ShpNegativePartCount",
     [](const TempDir& dir) {
       std::string content;
       // A polyline built by hand: type 3, a zeroed 32-byte box, then -5 parts and 3 points. The
       // content ends there, so the counts must be refused before any part or vertex is read.
       put_le(content, 3);
       content.append(32, '\0');
       put_le(content, -5);
       put_le(content, 3);
       ShpBuilder b;
       b.raw(content);
       const std::string shp = shapefile_set(dir, b, 1);
       return Expected{shp, "shp", err::InvalidFileFormat,
                      shp + ", record 1, byte 100: negative part or point count -5, 3 (error 321)", 0, 1, {}};
     }},
    {"ShxListsFewerRecords",
     [](const TempDir& dir) {
       const std::string shp = shapefile_set(dir, points(3), 3);
       // 100 bytes of header plus two entries of 8 bytes; the third is lost.
       cut_file(dir.file("tgre.shx"), 116);
       return Expected{shp, "shp", 0, "", 0, 0, {dir.file("tgre.shx") + " lists 2 records, " + shp + " holds 3"}};
     }},
    {"ShxShorterThanItsHeader",
     [](const TempDir& dir) {
       const std::string shp = shapefile_set(dir, points(3), 3);
       // Shorter than the 100-byte header, so the index counts as listing no records, which is a
       // warning and not an error.
       cut_file(dir.file("tgre.shx"), 84);
       return Expected{shp, "shp", 0, "", 0, 0, {dir.file("tgre.shx") + " lists 0 records, " + shp + " holds 3"}};
     }},
    {"DbfShorterThanItsHeader",
     [](const TempDir& dir) {
       const std::string shp = shapefile_set(dir, points(3), 3);
       // The header is 32 bytes, 32 for the one field and 1 terminator, 65 in all. A row is a
       // deletion flag plus 4 characters, so two of the three rows remain.
       cut_file(dir.file("tgre.dbf"), 65 + 2 * 5);
       return Expected{shp, "shp", 0, "", 0, 0, {dir.file("tgre.dbf") + " holds 2 records, its header gives 3"}};
     }},
    {"DxfWithoutEntities",
     [](const TempDir& dir) {
       const std::string dxf = dir.write("x.dxf", cr_lf({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC", "  0", "EOF"}));
       return Expected{dxf, "dxf", err::InvalidFileFormat, dxf + " is not a DXF file (no ENTITIES section) (error 321)", 8, 0, {}};
     }},
    {"DxfOfRandomBytes",
     [](const TempDir& dir) {
       const std::string dxf = dir.write("x.dxf", random_bytes(3000));
       // Line is -1 because the number of lines in random bytes is of no interest here.
       return Expected{dxf, "dxf", err::InvalidFileFormat, dxf + " is not a DXF file (no ENTITIES section) (error 321)", -1, 0, {}};
     }},
    {"DxfEntityCutOff",
     [](const TempDir& dir) {
       const std::string dxf = dir.write("x.dxf", cr_lf({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", " 10"}));
       return Expected{dxf, "dxf", err::InputPastEndOfFile,
                      dxf + ", line 7: Input past end of file: the file ends inside a LINE entity (error 62)", 7, 0, {}};
     }},
    {"AscOfRandomBytes",
     [](const TempDir& dir) {
       // Bytes without a recognisable record convert with a warning, whereas the empty file of the
       // next case is an error.
       const std::string asc = dir.write("x.asc", random_bytes(3000));
       return Expected{asc, "asc", 0, "", 0, 0, {"no Landmark ASCII records found in " + asc}};
     }},
    {"AscEmpty",
     [](const TempDir& dir) {
       const std::string asc = dir.write("x.asc", "");
       return Expected{asc, "asc", err::InputPastEndOfFile,
                      asc + ", line 1: Input past end of file: the file is empty (error 62)", 1, 0, {}};
     }},
    {"AscTextSizeNotANumber",
     [](const TempDir& dir) {
       const std::string asc = dir.write("x.asc", cr_lf({"TEXT,'A',1,2,big,0,0,BL,0,RED"}));
       return Expected{asc, "asc", err::TypeMismatch,
                      asc + ", line 1: Type mismatch: \"big\" is not a number (error 13)", 1, 0, {}};
     }},
    {"MolOfRandomBytes",
     [](const TempDir& dir) {
       const std::string mol = dir.write("x.mol", random_bytes(3000));
       return Expected{mol, "mol", 0, "", 0, 0, {"no WinPICS map overlay records found in " + mol}};
     }},
    {"CdfHeaderWithoutClosedDigit",
     [](const TempDir& dir) {
       // The line has eight characters, so there is no column 9 to hold the closed digit.
       const std::string cdf = dir.write("x.cdf", cr_lf({"B0900000"}));
       return Expected{cdf, "cdf", err::TypeMismatch,
                      cdf + ", line 1: Type mismatch: header line \"B0900000\" has no closed digit in column 9 (error 13)", 1,
                      0, {}};
     }},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, StopWithTheirNumberAndMessageOrWarn) {
  TempDir dir;
  const Expected expected = GetParam().make(dir);
  FormatRegistry registry;
  register_all_formats(registry);
  const FormatInfo* format = registry.by_short_name(expected.format);
  if (!format || !format->make_reader) GTEST_SKIP() << "no " << expected.format << " reader in this build";
  HostileServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = expected.input;
  inputs.input_format = format;
  try {
    run.run_into(inputs, writer);
    // Reached only when nothing was thrown, so a case that expects an error fails here.
    EXPECT_EQ(expected.number, 0) << "converted";
  } catch (const QuillonError& e) {
    // A case that expects conversion has number 0, so an unexpected error fails on this
    // comparison.
    EXPECT_EQ(e.number(), expected.number);
    EXPECT_EQ(std::string(e.what()), expected.message);
    if (expected.line >= 0) {
      EXPECT_EQ(e.where().line, expected.line);
    }
    EXPECT_EQ(e.where().record, expected.record);
  }
  // Warnings are the only messages: an error is reported once, by itself.
  std::vector<std::string> warnings;
  for (const auto& m : services.messages) {
    EXPECT_EQ(m.title, kWarningTitle) << m.text;
    warnings.push_back(m.text);
  }
  // Compares count, order and text together, so an extra, missing or repeated warning fails.
  EXPECT_EQ(warnings, expected.warnings);
}

// The case name becomes part of the test name, so names in the table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
