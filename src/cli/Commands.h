#pragma once
// The three commands of quillon-cli; each returns the program's exit code.
#include "cli/CliContext.h"
#include "cli/CliOptions.h"
#include "core/FormatRegistry.h"

namespace quillon::cli {

// Every format with what can be read and written.
int formats_command(const FormatRegistry& registry, const CliContext& context);
// Layers, entity counts by kind, vertices and extents of an input; writes nothing.
int info_command(const CliOptions& options, const FormatRegistry& registry, const CliContext& context);
// The conversion.
int convert_command(const CliOptions& options, const FormatRegistry& registry, const CliContext& context);

}  // namespace quillon::cli
