#pragma once
// The summaries of a run: JSON for --json and a few lines for people.
#include <string>

#include "core/ConversionRun.h"
#include "core/FormatRegistry.h"

namespace quillon::cli {

// The summary of quillon-cli info --json.
std::string info_json(const FormatInfo& format, const RunSummary& summary);
// The summary of quillon-cli convert --json.
std::string convert_json(const RunInputs& inputs, const FormatInfo& from, const FormatInfo& to,
                        const RunSummary& summary, double seconds);

// The text of quillon-cli info.
std::string info_text(const FormatInfo& format, const RunSummary& summary);
// The closing lines of quillon-cli convert.
std::string convert_text(const RunInputs& inputs, const RunSummary& summary, double seconds);

}  // namespace quillon::cli
