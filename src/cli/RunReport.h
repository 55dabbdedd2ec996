#pragma once
// The summaries of a run: JSON for --json and a few lines for people.
#include <string>

#include "core/ConversionRun.h"
#include "core/FormatRegistry.h"
#include "util/Error.h"

namespace quillon::cli {

// What ended a command with an error: its number (0 for none), the message without the place,
// and the place.
struct CommandFailure {
  int number = 0;
  std::string message;
  ErrorLocation where;
  std::int64_t written = 0;  // the entities the output holds, written before the error
};

// The summary of quillon-cli info --json; it says "cancelled" only when the run was.
std::string info_json(const FormatInfo& format, const RunSummary& summary);
// The summary of quillon-cli convert --json.
std::string convert_json(const RunInputs& inputs, const FormatInfo& from, const FormatInfo& to,
                        const RunSummary& summary, double seconds);

// The --json text of a failed command: {"error": {"number", "message", "file", "line" or
// "record", "byte" where known, "written" when the output holds entities}}, with "cancelled":
// true after Ctrl-C.
std::string error_json(const CommandFailure& failure, bool cancelled);

// The text of quillon-cli info.
std::string info_text(const FormatInfo& format, const RunSummary& summary);
// The closing lines of quillon-cli convert.
std::string convert_text(const RunInputs& inputs, const RunSummary& summary, double seconds);

}  // namespace quillon::cli
