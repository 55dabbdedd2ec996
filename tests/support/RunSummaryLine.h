/*
 * Flattens a run's counts, extents, reasons, layers and codes into one string, so a single
 * equality check compares two runs and a failure prints both in full.
 */
#pragma once
// A run's whole summary on one line, for tests that compare two runs' summaries.
#include <string>

#include "core/ConversionRun.h"

namespace quillon::test {

inline std::string summary_line(const RunSummary& s) {
  // The flags print as 1 or 0; the extents are joined as the text they already are, so a
  // difference in their formatting shows too.
  std::string text = std::to_string(s.checks_passed) + " " + std::to_string(s.cancelled) + " files " +
                     std::to_string(s.files) + " calls " + std::to_string(s.calls) + " read " + std::to_string(s.read) +
                     " records " + std::to_string(s.records) + " empty " + std::to_string(s.empty) + " not_read " +
                     std::to_string(s.not_read) + " vertices " + std::to_string(s.vertices) + " extents " + s.min_x +
                     " " + s.min_y + " " + s.max_x + " " + s.max_y + " written";
  for (std::int64_t n : s.written) text += " " + std::to_string(n);
  // A reason "too long" counted 3 times adds " [too long 3]"; a kind without reasons adds nothing.
  for (const auto& kind : s.not_written)
    for (const NotWritten& n : kind) text += " [" + n.reason + " " + std::to_string(n.count) + "]";
  // Kept in stored order, so the same layers in another order give a different line.
  for (const auto& l : s.layers) text += " L:" + l;
  for (const auto& c : s.codes) text += " C:" + c;
  return text;
}

}  // namespace quillon::test
