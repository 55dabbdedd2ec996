#pragma once
// Pieces the commands that read an input share: the progress bar's default, the error guard, the
// checks before a run, the multiple-Shapefile selection and the formats with the outside tables
// of the options.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliOptions.h"
#include "cli/ProgressBar.h"
#include "cli/RunReport.h"
#include "cli/UsageError.h"
#include "core/FormatRegistry.h"
#include "core/Services.h"
#include "util/Error.h"

namespace quillon::cli::detail {

// --progress, else --no-progress or -q, else whether stderr is a terminal.
bool show_progress(const CliOptions& options, const CliContext& context);

// What an output holds when an error stopped the run writing it.
struct PartialOutput {
  std::string path;
  std::int64_t entities = 0;
};

// One line on stderr for what stopped a command, the bar cleared first, safe for a terminal and
// saying what a partial output holds; with --json the error object on stdout too.
int report_failure(const CliOptions& options, const CliContext& context, ProgressBar& bar, int exit, std::string text,
                   CommandFailure failure, const PartialOutput& partial = {});

// Runs one command, turning what stops it into its message and exit code. An error that names no
// file happened while reading input.
template <typename Body>
int guarded(const CliOptions& options, const CliContext& context, ProgressBar& bar, const std::string& input,
            const PartialOutput& partial, Body body) {
  try {
    return body();
  } catch (const CommandError& e) {
    return report_failure(options, context, bar, e.exit_status(), e.what(),
                          {e.number(), e.description(), ErrorLocation{e.file()}}, partial);
  } catch (const QuillonError& e) {
    const bool named = !e.where().file.empty();
    return report_failure(options, context, bar, exit_code::ConversionError, named ? e.what() : input + ": " + e.what(),
                          {e.number(), e.description(), named ? e.where() : e.located({input}).where()}, partial);
  } catch (const std::exception& e) {
    return report_failure(options, context, bar, exit_code::ConversionError, input + ": " + e.what(),
                          {0, e.what(), ErrorLocation{input}}, partial);
  }
}

// A path check of the run failed with message, which is on stderr already: the JSON error object
// with --json, and the exit code.
int failed_checks(const CliOptions& options, const CliContext& context, const std::string& message,
                  const std::string& file);

// Every input is there before anything runs: a missing one is named as the user gave it.
void check_inputs(const std::vector<std::string>& inputs);

// An existing output file is replaced only with --overwrite. A file that is an input is left to
// the run, which refuses to write over it. (The repaired copy of --fix-line-ends must be new in
// any case: the line-end check refuses one that exists.)
void check_outputs_free(const CliOptions& options, const std::vector<std::string>& outputs,
                        const std::vector<std::string>& inputs);

// The tables named on the command line exist. With remember, where they are is stored, as the
// window stores a location typed into its prompt.
void check_table_options(const CliOptions& options, Services& services, bool remember);

// The multiple-Shapefile selection: the folder without its closing separator, then the names.
std::vector<std::string> selected_files(const std::vector<std::string>& inputs);

// The formats with the outside tables of --cdf-map and --lngsl: the CDF reader opens its own.
FormatRegistry with_table_options(const FormatRegistry& registry, const CliOptions& options);

}  // namespace quillon::cli::detail
