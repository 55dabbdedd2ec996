#pragma once
// The sentences a front end shows for a run's summary, the same in the window and quillon-cli.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConversionRun.h"

namespace quillon {

// The kinds in the order the summaries list them, each with its slot in KindCounts.
struct KindName {
  std::size_t slot;
  const char* name;    // as the JSON summaries key it: "points", "lines", "polyline" ...
  const char* single;  // one entity of the kind: "point", "line", "polyline" ...
  const char* plural;  // several: "points", "lines", "polylines" ...
};
inline constexpr KindName kKindNames[] = {
    {0, "points", "point", "points"}, {1, "lines", "line", "lines"},    {2, "polyline", "polyline", "polylines"},
    {3, "text", "text", "texts"},     {4, "circle", "circle", "circles"}, {6, "arc", "arc", "arcs"},
    {7, "other", "entity of another kind", "entities of other kinds"},
};

// "11 points", "1 text".
std::string kind_count_text(const KindName& kind, std::int64_t count);

// All entities the writer left out.
std::int64_t not_written_total(const RunSummary& summary);

// One line per reason the writer gave, naming the kinds it held back and the way out:
// "11 points and 11 texts not written: a PolyLine Shapefile holds no points or texts; choose
// Points, or Both". Empty when every entity was written.
std::vector<std::string> not_written_lines(const RunSummary& summary);

// How the run ended, in the counts the summary's heading gives.
RunOutcome run_outcome(const RunSummary& summary);

// The summary's heading: "Finished: 14 entities written, 2 not written", "Cancelled: 1 entity
// written" (a cancelled run names what was left out only when something was).
std::string outcome_text(const RunOutcome& outcome);

}  // namespace quillon
