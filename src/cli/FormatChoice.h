#pragma once
// Which registered format a command line means: by --from/--to (short name in any case, or the
// window's list text), else by the file's extension in any case; several inputs mean the
// multiple-input format.
#include <string>
#include <vector>

#include "core/FormatRegistry.h"

namespace quillon::cli {

// The input format with a reader; throws UsageError naming what is wrong.
const FormatInfo& choose_input_format(const FormatRegistry& registry, const std::string& name,
                                    const std::vector<std::string>& inputs);
// The output format with a writer; throws UsageError naming what is wrong.
const FormatInfo& choose_output_format(const FormatRegistry& registry, const std::string& name,
                                     const std::string& output);

}  // namespace quillon::cli
