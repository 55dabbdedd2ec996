/*
 * Turns the counts of a RunSummary into the wording a front end shows. not_written_lines groups
 * what was left out by reason, while run_outcome reduces the same summary to the totals that
 * outcome_text puts into words. The functions keep no state between calls and leave the summary
 * unchanged.
 */
#include "core/RunSummaryText.h"

#include "util/NumberText.h"

namespace quillon {

std::string kind_count_text(const KindName& kind, std::int64_t count) {
  return format_integer(count) + " " + (count == 1 ? kind.single : kind.plural);
}

std::int64_t not_written_total(const RunSummary& summary) {
  std::int64_t total = 0;
  for (const auto& reasons : summary.not_written)
    for (const NotWritten& n : reasons) total += n.count;
  return total;
}

std::vector<std::string> not_written_lines(const RunSummary& summary) {
  // The reasons in the order of the kinds that first gave them.
  std::vector<std::string> reasons;
  for (const KindName& kind : kKindNames)
    for (const NotWritten& n : summary.not_written[kind.slot]) {
      // Compared by content, so kinds that give the same reason share one line.
      bool known = false;
      for (const std::string& r : reasons) known = known || r == n.reason;
      if (!known) reasons.push_back(n.reason);
    }
  std::vector<std::string> lines;
  for (const std::string& reason : reasons) {
    std::vector<std::string> parts;
    for (const KindName& kind : kKindNames)
      for (const NotWritten& n : summary.not_written[kind.slot])
        if (n.reason == reason) parts.push_back(kind_count_text(kind, n.count));
    std::string line;
    // The first part gets no joiner, the last gets " and ", those between a comma: 11, 2 and 3
    // give "11 points, 2 lines and 3 texts".
    for (std::size_t i = 0; i < parts.size(); ++i)
      line += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    lines.push_back(line + " not written: " + reason);
  }
  return lines;
}

RunOutcome run_outcome(const RunSummary& summary) {
  RunOutcome outcome;
  outcome.cancelled = summary.cancelled;
  for (const std::int64_t n : summary.written) outcome.written += n;
  outcome.not_written = not_written_total(summary);
  return outcome;
}

std::string outcome_text(const RunOutcome& outcome) {
  std::string text = outcome.cancelled ? "Cancelled: " : "Finished: ";
  text += format_integer(outcome.written) + (outcome.written == 1 ? " entity" : " entities") + " written";
  // A finished run says "0 not written" even when nothing was left out.
  if (!outcome.cancelled || outcome.not_written > 0) text += ", " + format_integer(outcome.not_written) + " not written";
  return text;
}

}  // namespace quillon
