// The one progress rule of the readers: 0 before a file is open, never above 100 nor going back,
// and 100 for an empty file, which has nothing left to read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AllFormats.h"
#include "formats/cdf/CdfReader.h"
#include "formats/dxf/DxfReader.h"
#include "formats/mol/OverlayReader.h"

using namespace quillon;
using namespace quillon::test;

namespace {

TEST(ReaderProgress, EveryReaderStartsAtZeroAndOnlyClimbsToAtMost100) {
  TempDir dir;
  AllFormatsServices services(write_grid_table(dir));
  FormatRegistry registry;
  register_all_formats(registry);
  for (const SampleInput& input : make_sample_inputs(dir)) {
    SCOPED_TRACE(input.format);
    const std::unique_ptr<Reader> reader = registry.by_short_name(input.format)->make_reader(services);
    EXPECT_EQ(reader->progress(), 0);
    reader->set_filename(input.path);
    double last = reader->progress();
    EXPECT_GE(last, 0);
    Entity e;
    do {
      e.clear();
      reader->next_entity(e);
      EXPECT_GE(reader->progress(), last);
      EXPECT_LE(reader->progress(), 100);
      last = reader->progress();
    } while (!reader->at_end());
  }
}

struct EmptyCase {
  const char* name;
  std::function<std::unique_ptr<Reader>(Services&)> make;
  friend void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }
};

class EmptyFileProgress : public ::testing::TestWithParam<EmptyCase> {};

// The readers that open an empty file at all: the others raise error 62 for it.
TEST_P(EmptyFileProgress, StandsAt100AsSoonAsTheFileIsOpen) {
  TempDir dir;
  AllFormatsServices services(write_grid_table(dir));
  // No CR LF at the start: the DXF reader's line-end question is answered by a repair in place.
  services.message_answers.push_back(MsgResult::Yes);
  const std::unique_ptr<Reader> reader = GetParam().make(services);
  EXPECT_EQ(reader->progress(), 0);
  reader->set_filename(dir.write(GetParam().name, ""));
  EXPECT_EQ(reader->progress(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, EmptyFileProgress,
    ::testing::Values(EmptyCase{"empty.cdf", [](Services& s) { return std::make_unique<CdfReader>(s); }},
                      EmptyCase{"empty.mol", [](Services& s) { return std::make_unique<OverlayReader>(s); }},
                      // Without the layer scan, which would need a line to read.
                      EmptyCase{"empty.dxf",
                                [](Services& s) {
                                  auto reader = std::make_unique<DxfReader>(s);
                                  reader->set_layered(false);
                                  return reader;
                                }}),
    [](const auto& info) { return std::string(info.param.name).substr(6); });

}  // namespace
