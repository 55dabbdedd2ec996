#pragma once
// The conversion run: checks the paths, makes the reader and writer for the chosen formats, offers
// the layers for matching and moves every entity through one record to the writer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CoordinateSystemChoice.h"
#include "core/FormatRegistry.h"
#include "core/RunHooks.h"
#include "core/Services.h"

namespace quillon {

struct RunInputs {
  std::string input_path;
  std::string output_path;
  const FormatInfo* input_format = nullptr;   // none chosen: the run stops with an error
  // Not read by run_into. Its writes_codes decides whether the layers are offered for matching.
  const FormatInfo* output_format = nullptr;
  // A multiple-input format's selection: item 0 the folder, items 1..n the file names.
  std::vector<std::string> selected_files;
  // The coordinate systems of the input and output; none given: the input's own passes on.
  CoordinateSystemChoice systems = {};
  // The threads the run may take. 1: everything on the run's thread. 2 or more: the entities are
  // read on a thread of their own while the run's thread writes them, and the layer scan of a
  // large Landmark ASCII input goes in up to that many pieces side by side. 0 (automatic): the
  // machine's cores, at most 4 (1 on a machine of one core). The output is the same either way.
  int threads = 0;
};

// The threads a run with this choice may take: threads itself, or for 0 what automatic means here.
int run_threads(int threads);

// Counts by kind code (0..6; 5 unused, 7 = any other code).
using KindCounts = std::array<std::int64_t, 8>;

// Entities of one kind that the writer left out for one reason.
struct NotWritten {
  std::string reason;
  std::int64_t count = 0;
};

struct RunSummary {
  bool checks_passed = false;  // false: a path check failed and its message was shown
  bool cancelled = false;
  int files = 0;
  std::int64_t calls = 0;     // next_entity calls
  std::int64_t read = 0;      // entities read: every call but the one that meets the end of a file
  KindCounts written{};       // entities the writer wrote, by kind
  std::int64_t records = 0;   // the records they became
  // Entities the writer left out, by kind: each reason it gave, with its count.
  std::array<std::vector<NotWritten>, 8> not_written;
  std::int64_t empty = 0;     // entities read without a vertex (not handed to the writer)
  std::int64_t not_read = 0;  // input records the reader passed over, unreadable
  std::int64_t vertices = 0;  // vertices handed to the writer
  // The extent labels' final texts.
  std::string min_x, min_y, max_x, max_y;
  std::vector<std::string> layers;  // the first file's layers
  std::vector<std::string> codes;   // and their codes after matching
};

// The messages of the path checks.
inline constexpr const char* kNoInputMessage = "You must specify a valid input file";
inline constexpr const char* kNoOutputMessage = "You must select an output file";
inline constexpr const char* kSameFileMessage = "Input and Output files can not be the same";

class ConversionRun {
 public:
  ConversionRun(Services& services, RunHooks& hooks) : m_services(services), m_hooks(hooks) {}

  // The whole run. Its end: the progress window's end state, the reader released, the writer
  // finished, then the summary (not after an error), then the main window idle. Errors of readers
  // and writers propagate to the caller after those steps; a question the user cancelled
  // (RunCancelled) ends the run as cancelled, without an error. A writer that has received no
  // entity when an error stops the run is discarded instead of finished: it leaves no output.
  RunSummary run(const RunInputs& inputs);

  // The run into a writer the caller owns (quillon-cli info): the output path is not checked and
  // no writer is made; the writer is not finished.
  RunSummary run_into(const RunInputs& inputs, Writer& writer);

  // The summary of the last run as far as it got, also of one an error stopped: what the output
  // holds then.
  const RunSummary& last_summary() const { return m_last; }

 private:
  Services& m_services;
  RunHooks& m_hooks;
  RunSummary m_last;
};

// One extent label rewrite: the value's general text form cut to its first 10 characters.
std::string extent_label_text(double value);

}  // namespace quillon
