// Every prefix and every byte-flipped copy of the fixtures and sample files either converts or
// stops with a QuillonError; nothing else may escape a reader, and nothing may crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace fs = std::filesystem;
using namespace quillon;

namespace {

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
    test::ScriptedServices::message_box(title, text, icon, buttons);
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : Services::message_box(title, text, icon, buttons);
  }
};

std::vector<fs::path> sample_files() {
  std::vector<fs::path> files;
  for (const char* root : {QUILLON_FIXTURES_DIR, QUILLON_CORPUS_DIR}) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Offsets to cut or flip at: every one for small files, 64 evenly spaced ones for large files.
std::vector<std::size_t> positions(std::size_t size) {
  std::vector<std::size_t> at;
  if (size <= 64) {
    for (std::size_t i = 0; i < size; ++i) at.push_back(i);
  } else {
    for (std::size_t k = 0; k < 64; ++k) at.push_back(k * size / 64);
  }
  return at;
}

struct Outcome {
  int converted = 0;
  int refused = 0;
};

// Runs the reader of the file's format over `bytes` placed beside the original's side files.
void convert_bytes(const FormatRegistry& registry, const FormatInfo& format, const fs::path& original,
                   const std::string& bytes, Outcome& outcome) {
  test::TempDir dir;
  const std::string name = original.filename().string();
  // Side files of a Shapefile set come along unchanged.
  for (const char* ext : {".shx", ".dbf", ".SHX", ".DBF", ".cpg"}) {
    const fs::path side = fs::path(original).replace_extension(ext);
    if (side != original && fs::exists(side)) fs::copy_file(side, dir.path() / side.filename());
  }
  const std::string input = dir.write(name, bytes);
  HostileServices services;
  RunHooks hooks;
  ConversionRun run(registry, services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = input;
  inputs.input_format = format.list_text;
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
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(~static_cast<unsigned char>(flipped[at]));
      convert_bytes(registry, *format, file, flipped, outcome);
    }
    EXPECT_GT(outcome.converted + outcome.refused, 0) << file;
  }
  if (files_tried == 0) GTEST_SKIP() << "no registered reader for any sample file";
}
