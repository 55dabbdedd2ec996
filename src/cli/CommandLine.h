#pragma once
// quillon-cli's command line: parses it and runs the command it names.
#include "cli/CliContext.h"
#include "core/FormatRegistry.h"

namespace quillon::cli {

// Returns the exit code: 0 done, 1 conversion error, 2 usage error, 130 cancelled.
int run_command_line(int argc, const char* const* argv, const FormatRegistry& registry, const CliContext& context);

}  // namespace quillon::cli
