// One libFuzzer entry per reader: the input goes to a temporary file (a Shapefile input is split
// into its .shp, .shx and .dbf parts), the reader runs through the conversion run into a writer
// that discards, and anything but a QuillonError is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ConversionRun.h"
#include "formats/register_all.h"
#include "util/Error.h"
#include "util/TempFile.h"

namespace {

using namespace quillon;

class DiscardingWriter : public Writer {
 public:
  void set_filename(const std::string& path) override { m_name = path; }
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity&) override { return WriteOutcome::written(1); }

 private:
  std::string m_name;
};

// Keeps files as they are and answers every question with its default.
class FuzzServices : public Services {
 public:
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::OK;
  }
};

void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Splits a Shapefile input at two 16-bit lengths in its first four bytes.
void write_shapefile_set(const std::filesystem::path& shp, const std::uint8_t* data, std::size_t size) {
  std::size_t shp_len = size, shx_len = 0;
  if (size >= 4) {
    shp_len = (data[0] | (data[1] << 8)) % (size - 3);
    shx_len = (data[2] | (data[3] << 8)) % (size - 3 - shp_len + 1);
    data += 4;
    size -= 4;
  }
  if (shp_len > size) shp_len = size;
  if (shx_len > size - shp_len) shx_len = size - shp_len;
  write_file(shp, data, shp_len);
  auto shx = shp, dbf = shp;
  write_file(shx.replace_extension(".shx"), data + shp_len, shx_len);
  write_file(dbf.replace_extension(".dbf"), data + shp_len + shx_len, size - shp_len - shx_len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FormatRegistry* registry = [] {
    auto* r = new FormatRegistry;
    register_all_formats(*r);
    return r;
  }();
  const FormatInfo* format = registry->by_short_name(QUILLON_FUZZ_FORMAT);
  if (!format || !format->make_reader) return 0;

  // One folder for the whole fuzzing process: creating it per input costs more than the reader.
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::path(temp_folder()) / ("quillon-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  const std::filesystem::path input = folder / ("input" + format->extensions.front());
  if (format->short_name == "shp")
    write_shapefile_set(input, data, size);
  else
    write_file(input, data, size);

  FuzzServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = input.string();
  inputs.input_format = format;
  try {
    run.run_into(inputs, writer);
  } catch (const QuillonError&) {
    // A clear error is the right answer to a broken file.
  }
  return 0;
}
