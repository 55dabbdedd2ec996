#pragma once
// Pieces the commands that read an input share: the progress bar's default, the error guard, the
// multiple-Shapefile selection and the formats with the outside tables of the options.
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliOptions.h"
#include "cli/ProgressBar.h"
#include "cli/UsageError.h"
#include "core/FormatRegistry.h"
#include "util/Error.h"

namespace quillon::cli::detail {

// --progress, else --no-progress or -q, else whether stderr is a terminal.
bool show_progress(const CliOptions& options, const CliContext& context);

// One line on stderr for what stopped a command, the bar cleared first.
void report_failure(const CliContext& context, ProgressBar& bar, std::string text);

// Runs one command, turning what stops it into its message and exit code. An error that names no
// file happened while reading input.
template <typename Body>
int guarded(const CliContext& context, ProgressBar& bar, const std::string& input, Body body) {
  try {
    return body();
  } catch (const UsageError& e) {
    report_failure(context, bar, e.what());
    return exit_code::Usage;
  } catch (const QuillonError& e) {
    report_failure(context, bar, e.where().file.empty() ? input + ": " + e.what() : std::string(e.what()));
    return exit_code::ConversionError;
  } catch (const std::exception& e) {
    report_failure(context, bar, input + ": " + e.what());
    return exit_code::ConversionError;
  }
}

// The multiple-Shapefile selection: the folder without its closing separator, then the names.
std::vector<std::string> selected_files(const std::vector<std::string>& inputs);

// The formats with the outside tables of --cdf-map and --lngsl: the CDF reader opens its own.
FormatRegistry with_table_options(const FormatRegistry& registry, const CliOptions& options);

}  // namespace quillon::cli::detail
