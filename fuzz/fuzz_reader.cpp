// One libFuzzer entry per reader: the input goes to a temporary file (a Shapefile input is split
// into its .shp, .shx and .dbf parts), the reader runs through the conversion run into a writer
// that discards, and anything but a QuillonError is a finding.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "core/ConversionRun.h"
#include "util/Error.h"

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

// Keeps files as they are, answers every question with its default, and has the colour table
// beside the programs of the build.
class FuzzServices : public Services {
 public:
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::OK;
  }
  std::string program_folder() const override { return QUILLON_FUZZ_BIN_DIR; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FormatRegistry* registry = fuzz::fuzz_registry();
  const FormatInfo* format = registry->by_short_name(QUILLON_FUZZ_FORMAT);
  if (!format || !format->make_reader) return 0;

  FuzzServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  DiscardingWriter writer;
  RunInputs inputs;
  inputs.input_path = fuzz::write_input(*format, data, size);
  inputs.input_format = format;
  try {
    run.run_into(inputs, writer);
  } catch (const QuillonError&) {
    // A clear error is the right answer to a broken file.
  }
  return 0;
}
