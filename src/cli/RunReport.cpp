/*
 * Turns the summary of a run, or the failure that ended it, into one JSON object or a few lines of
 * text. The reports on a run share the helpers for counts by kind, entities left out and extents,
 * so both forms draw on the same figures. Layer names and paths go through json_string in the JSON
 * and through terminal_text in the text. The functions only build and return strings; printing is
 * left to the caller.
 */
#include "cli/RunReport.h"

#include "cli/JsonText.h"
#include "cli/TerminalText.h"
#include "core/RunSummaryText.h"
#include "util/NumberText.h"

namespace quillon::cli {

namespace {

// The conversion run counts every kind above 6 in this slot, so it has to stay equal to the last
// value kind_slot returns there.
constexpr std::size_t kOtherSlot = 7;

// Every kind by name, in the order of kKindNames; "other" only when there are some.
std::string kinds_json(const KindCounts& counts) {
  std::string out = "{";
  for (const auto& k : kKindNames) {
    if (k.slot == kOtherSlot && !counts[kOtherSlot]) continue;
    // Only the opening brace is in the text before the first member, so a length above 1 means
    // that a comma is due. This holds whichever kinds were skipped before.
    if (out.size() > 1) out += ", ";
    out += json_string(k.name) + ": " + json_number(counts[k.slot]);
  }
  return out + "}";
}

std::string kinds_text(const KindCounts& counts) {
  std::string out;
  // Unlike the JSON, which lists the named kinds even at 0, the text leaves out kinds with no
  // entities. When nothing was counted the result is empty, and the callers then drop the
  // parentheses around it.
  for (const auto& k : kKindNames)
    if (counts[k.slot]) out += (out.empty() ? "" : ", ") + std::string(k.name) + " " + format_integer(counts[k.slot]);
  return out;
}

std::int64_t total(const KindCounts& counts) {
  std::int64_t n = 0;
  for (const auto c : counts) n += c;
  return n;
}

// The extents widen with every vertex written: without one there are none, and the labels still
// show their starting texts.
bool no_extents(const RunSummary& s) { return s.vertices == 0; }

// The entities the writer left out: {"text": {"count": 16, "reason": "..."}}, kinds with none left
// out. A kind left out for several reasons gives them all, joined by "; ".
std::string not_written_json(const RunSummary& s) {
  std::string out = "{";
  for (const KindName& kind : kKindNames) {
    // The run adds up equal reasons within a slot, so each reason appears once here. Two reasons
    // with counts 3 and 2 give a count of 5 and both texts; the counts for the single reasons are
    // not shown.
    const auto& reasons = s.not_written[kind.slot];
    if (reasons.empty()) continue;
    std::int64_t count = 0;
    std::string why;
    for (const NotWritten& n : reasons) {
      count += n.count;
      why += (why.empty() ? "" : "; ") + n.reason;
    }
    if (out.size() > 1) out += ", ";
    out += json_string(kind.name) + ": {\"count\": " + json_number(count) + ", \"reason\": " + json_string(why) + "}";
  }
  return out + "}";
}

std::string not_written_kinds_text(const RunSummary& s) {
  // The counts are summed over the reasons of each slot into the same array type as the written
  // counts, so that kinds_text can list them too.
  KindCounts counts{};
  for (std::size_t slot = 0; slot < counts.size(); ++slot)
    for (const NotWritten& n : s.not_written[slot]) counts[slot] += n.count;
  return kinds_text(counts);
}

// The labels hold the number text the progress window shows.
std::string extents_json(const RunSummary& s) {
  if (no_extents(s)) return "null";
  // The labels are cut to ten characters when they are made, so the JSON holds no more digits than
  // they show: a text of "123456.789012" has become "123456.789" before it is read back here.
  auto n = [](const std::string& label) { return json_number(parse_lenient(label)); };
  return "{\"minx\": " + n(s.min_x) + ", \"miny\": " + n(s.min_y) + ", \"maxx\": " + n(s.max_x) +
         ", \"maxy\": " + n(s.max_y) + "}";
}

std::string extents_text(const RunSummary& s) {
  if (no_extents(s)) return "none";
  // The label texts are shown as they stand, without being read as numbers first.
  return "x " + s.min_x + " .. " + s.max_x + ", y " + s.min_y + " .. " + s.max_y;
}

}  // namespace

std::string info_json(const FormatInfo& format, const RunSummary& summary) {
  return "{\"format\": " + json_string(format.short_name) + ", \"layers\": " + json_string_array(summary.layers) +
         ", \"entities\": " + kinds_json(summary.written) + ", \"vertices\": " + json_number(summary.vertices) +
         ", \"extents\": " + extents_json(summary) + (summary.cancelled ? ", \"cancelled\": true" : "") + "}";
}

std::string convert_json(const RunInputs& inputs, const FormatInfo& from, const FormatInfo& to,
                        const RunSummary& summary, double seconds) {
  const std::int64_t written = total(summary.written);
  std::string out = "{\"input\": " + json_string(inputs.input_path);
  out += ", \"output\": " + json_string(inputs.output_path);
  out += ", \"from\": " + json_string(from.short_name);
  out += ", \"to\": " + json_string(to.short_name);
  out += ", \"files\": " + json_number(static_cast<std::int64_t>(summary.files));
  out += ", \"cancelled\": " + std::string(summary.cancelled ? "true" : "false");
  // Entities and records differ, since one entity may make several records. In a run that no error
  // or cancelled question cut short, read is the sum of written, not_written and skipped: 10 read
  // with 1 empty and 2 left out gives 7 written. The not_read count is of input records that never
  // became entities, so it is outside that sum.
  out += ", \"entities\": {\"read\": " + json_number(summary.read) + ", \"written\": " + json_number(written) +
         ", \"records\": " + json_number(summary.records) + ", \"not_written\": " + not_written_json(summary) +
         ", \"skipped\": " + json_number(summary.empty) + ", \"not_read\": " + json_number(summary.not_read) +
         ", \"written_by_kind\": " + kinds_json(summary.written) + "}";
  out += ", \"vertices\": " + json_number(summary.vertices);
  out += ", \"extents\": " + extents_json(summary);
  out += ", \"layers\": " + json_string_array(summary.layers);
  out += ", \"codes\": " + json_string_array(summary.codes);
  out += ", \"seconds\": " + json_number(seconds);
  return out + "}";
}

std::string info_text(const FormatInfo& format, const RunSummary& summary) {
  std::string out = "format:   " + format.list_text + "\n";
  out += "layers:   " + format_integer(static_cast<std::int64_t>(summary.layers.size())) + "\n";
  for (const auto& layer : summary.layers) out += "  " + terminal_text(layer) + "\n";
  const std::string kinds = kinds_text(summary.written);
  out += "entities: " + format_integer(total(summary.written)) + (kinds.empty() ? "" : " (" + kinds + ")") + "\n";
  out += "vertices: " + format_integer(summary.vertices) + "\n";
  out += "extents:  " + extents_text(summary) + "\n";
  return out;
}

std::string convert_text(const RunInputs& inputs, const RunSummary& summary, double seconds) {
  const std::string kinds = kinds_text(summary.written);
  // A cancelled run still reports its counts, because the entities written before the cancel stay
  // counted. The parts that follow appear only when their count is not zero.
  std::string out = (summary.cancelled ? "cancelled: " : "") + format_integer(total(summary.written)) +
                    " entities written to " + terminal_text(inputs.output_path) + (kinds.empty() ? "" : " (" + kinds + ")");
  if (const std::int64_t left_out = not_written_total(summary))
    out += ", " + format_integer(left_out) + " not written (" + not_written_kinds_text(summary) + ")";
  if (summary.empty) out += ", " + format_integer(summary.empty) + " empty";
  if (summary.not_read) out += ", " + format_integer(summary.not_read) + " input records not read";
  // Scaling by 100 before rounding keeps two decimals: 1.236 seconds becomes 123.6, then 124, and
  // is shown as 1.24.
  out += " in " + format_number(round_half_even(seconds * 100) / 100) + " s\n";
  out += "extents: " + extents_text(summary) + "\n";
  return out;
}

std::string error_json(const CommandFailure& failure, bool cancelled) {
  // An error number of 0 means that there is none and becomes null, so a reader of the JSON never
  // sees 0 as a number.
  std::string out = "{\"error\": {\"number\": " + (failure.number ? json_number(std::int64_t{failure.number}) : "null");
  out += ", \"message\": " + json_string(failure.message);
  out += ", \"file\": " + (failure.where.file.empty() ? std::string("null") : json_string(failure.where.file));
  if (failure.where.line > 0) out += ", \"line\": " + json_number(failure.where.line);
  if (failure.where.record > 0) out += ", \"record\": " + json_number(failure.where.record);
  // Byte 0 is a real place, the start of the file, so an unknown offset is negative. For line and
  // record it is 0 that means unknown.
  if (failure.where.offset >= 0) out += ", \"byte\": " + json_number(failure.where.offset);
  if (failure.written > 0) out += ", \"written\": " + json_number(failure.written);
  // This closes the inner object, so "cancelled" stands beside "error" and not inside it.
  out += "}";
  if (cancelled) out += ", \"cancelled\": true";
  return out + "}";
}

}  // namespace quillon::cli
