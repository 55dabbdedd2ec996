/*
 * Runs the list, info and convert commands on top of the conversion core. The info and convert
 * commands share one sequence inside guarded: choose formats and check options and paths, then
 * build the services, the hooks that refer to them, and last the ConversionRun that uses both.
 * Checks come first so that a wrong command line ends in a UsageError before an entity is read.
 * The run's RunSummary then decides what is printed and which exit code goes back; info differs
 * mainly in running into a NullWriter and storing nothing.
 */
#include "cli/Commands.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <numeric>

#include "cli/CommandParts.h"
#include "cli/FormatChoice.h"
#include "cli/HeadlessRunHooks.h"
#include "cli/HeadlessServices.h"
#include "cli/NullWriter.h"
#include "cli/RunReport.h"
#include "cli/UsageError.h"
#include "core/ConversionRun.h"
#include "core/RunSummaryText.h"
#include "geo/CoordinateSystem.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon::cli {

using detail::check_inputs;
using detail::check_outputs_free;
using detail::check_table_options;
using detail::failed_checks;
using detail::guarded;
using detail::PartialOutput;
using detail::selected_files;
using detail::show_progress;
using detail::with_table_options;

namespace {

// The systems of --s-crs, --t-crs and --crs, each read once here so that a text GDAL does not know
// is a usage error before anything runs (a GDAL module that cannot be loaded is no usage error).
CoordinateSystemChoice coordinate_systems(const CliOptions& options) {
  if (!options.crs.empty() && !options.t_crs.empty())
    throw UsageError("--crs says what the output is in without moving anything; it cannot go with --t-crs");
  for (const auto& [option, text] : {std::pair{"--s-crs", &options.s_crs}, std::pair{"--t-crs", &options.t_crs},
                                     std::pair{"--crs", &options.crs}}) {
    // The parsed system is dropped: the call is made only for its error, and the texts themselves
    // go on to the run. An option that was not given comes through here too, as empty text.
    try {
      CoordinateSystem::from_text(*text);
    } catch (const QuillonError& e) {
      if (e.number() != err::InvalidArgument) throw;
      throw UsageError(std::string(option) + ": " + e.description());
    }
  }
  return {options.s_crs, options.t_crs, options.crs};
}

// The option a format cannot do without, before anything runs.
void check_required_option(const CliOptions& options, const FormatInfo& format) {
  if (format.required_option.empty()) return;
  // A null pointer and an empty value both count as not given.
  const std::string* value = options.text_option(format.required_option);
  if (!value || value->empty()) throw UsageError(format.required_option_message);
}

}  // namespace

int formats_command(const FormatRegistry& registry, const CliContext& context) {
  // Every format, the members of the families (GDAL's drivers, which loads GDAL) after the rest.
  // Without the GDAL module the list goes without the drivers, and the error says why.
  std::vector<FormatInfo> formats(registry.all().begin(), registry.all().end());
  std::string failure;
  for (const FormatFamily& family : registry.families()) {
    if (!family.members) continue;
    try {
      std::vector<FormatInfo> members = family.members();
      // members() has returned in full by now, so a family that throws adds none of its formats
      // rather than half of them.
      formats.insert(formats.end(), std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
    } catch (const QuillonError& e) {
      // Only the first failure is kept for the message; the loop goes on, so the families after it
      // are still listed.
      if (failure.empty()) failure = e.what();
    }
  }
  // The GDAL drivers' names ("ogr:ESRI Shapefile") are longer than ours: the column fits them all.
  std::size_t width = 10;
  // Two spaces stay free after the longest name: "ogr:ESRI Shapefile" has 18 characters and makes
  // the column 20 wide, while a list of names up to 8 characters keeps the 10.
  for (const auto& f : formats) width = std::max(width, f.short_name.size() + 2);
  std::string heading = "format";
  heading.resize(width, ' ');
  context.out << heading << "read  write  list text\n";
  for (const auto& f : formats) {
    std::string line = f.short_name;
    line.resize(width, ' ');
    line += f.make_reader ? "yes   " : "no    ";
    line += f.make_writer ? "yes    " : "no     ";
    context.out << line << f.list_text << '\n';
  }
  if (!failure.empty()) {
    // The list is flushed before the error is written, so that the two keep their order when both
    // streams go to one terminal.
    context.out << std::flush;
    context.err << "quillon-cli: " << failure << '\n';
    return exit_code::ConversionError;
  }
  return exit_code::Done;
}

int info_command(const CliOptions& options, const FormatRegistry& given, const CliContext& context) {
  // This copy must outlive the run, because the chosen FormatInfo is held by reference and can
  // point into it; hence it stands outside the lambda.
  const FormatRegistry registry = with_table_options(given, options);
  ProgressBar bar(context.err, show_progress(options, context));
  const std::string& input = options.paths.front();
  return guarded(options, context, bar, input, PartialOutput{}, [&] {
    options.match_steps(/*default_none=*/true);  // a misspelt step is a usage error before anything runs
    const FormatInfo& from = choose_input_format(registry, options.from, {input});
    RunInputs inputs;
    inputs.input_path = input;
    inputs.input_format = &from;
    if (from.multiple_input) inputs.selected_files = selected_files({input});
    inputs.systems = coordinate_systems(options);
    inputs.threads = options.threads;
    check_inputs({input});

    HeadlessServices services(options, context.err, bar, context.settings_folder);
    check_table_options(options, services, /*remember=*/false);  // info stores nothing
    HeadlessRunHooks hooks(options, services, bar, context.cancel, /*match_default_none=*/true, /*remember=*/false);
    hooks.set_selected_files(inputs.selected_files);
    // With --entities the dump goes to stdout during the run. A --json summary still follows it as
    // a last line, but the text summary is left out.
    NullWriter writer(options.entities ? &context.out : nullptr);
    ConversionRun run(services, hooks);
    const RunSummary summary = run.run_into(inputs, writer);
    if (!summary.checks_passed) return failed_checks(options, context, services.stop_message(), input);
    if (options.json)
      context.out << info_json(from, summary) << '\n';
    else if (!options.entities)
      context.out << info_text(from, summary);
    context.out << std::flush;
    return summary.cancelled ? exit_code::Cancelled : exit_code::Done;
  });
}

int convert_command(const CliOptions& options, const FormatRegistry& given, const CliContext& context) {
  const FormatRegistry registry = with_table_options(given, options);
  ProgressBar bar(context.err, show_progress(options, context));
  // The last path is the output and those before it are inputs. At least two paths are needed:
  // with one, inputs would be empty and front() undefined.
  const std::vector<std::string> inputs(options.paths.begin(), options.paths.end() - 1);
  const std::string& output = options.paths.back();
  // Declared outside the lambda so that what the catch block below stores is still there after the
  // lambda has been left by the exception.
  PartialOutput partial;
  return guarded(options, context, bar, inputs.front(), partial, [&] {
    options.match_steps(/*default_none=*/false);
    const FormatInfo& from = choose_input_format(registry, options.from, inputs);
    const FormatInfo& to = choose_output_format(registry, options.to, output);
    check_required_option(options, to);
    RunInputs run_inputs;
    run_inputs.input_path = inputs.front();
    run_inputs.output_path = output;
    run_inputs.input_format = &from;
    run_inputs.output_format = &to;
    if (from.multiple_input) run_inputs.selected_files = selected_files(inputs);
    run_inputs.systems = coordinate_systems(options);
    run_inputs.threads = options.threads;
    check_inputs(inputs);

    HeadlessServices services(options, context.err, bar, context.settings_folder);
    // This writer exists only to name the files the conversion would create, which can be more
    // than the output path itself; it is gone at the end of the statement.
    check_outputs_free(options, to.make_writer(services)->output_files(output), inputs);
    check_table_options(options, services, /*remember=*/!options.no_remember);
    HeadlessRunHooks hooks(options, services, bar, context.cancel, /*match_default_none=*/false, /*remember=*/true);
    hooks.set_selected_files(run_inputs.selected_files);
    ConversionRun run(services, hooks);
    const auto start = std::chrono::steady_clock::now();
    RunSummary summary;
    try {
      summary = run.run(run_inputs);
    } catch (...) {
      // When run throws, summary was never assigned, so the counts reached so far come from the
      // run object. The 64-bit zero sets the type of the sum; a plain 0 would add up in int.
      const KindCounts& written = run.last_summary().written;
      partial = {output, std::accumulate(written.begin(), written.end(), std::int64_t{0})};
      throw;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!summary.checks_passed) return failed_checks(options, context, services.stop_message(), output);
    if (options.json)
      context.out << convert_json(run_inputs, from, to, summary, seconds) << '\n';
    else if (!options.quiet)
      context.out << convert_text(run_inputs, summary, seconds);
    // Flushed before the warnings go to the other stream, so they appear below the summary.
    context.out << std::flush;
    // Entities left out are data lost: said on stderr even with --quiet, though the run succeeded.
    const std::vector<std::string> warnings = not_written_lines(summary);
    if (!warnings.empty()) bar.clear();
    for (const std::string& line : warnings) context.err << "quillon-cli: warning: " << line << '\n';
    context.err << std::flush;
    // A cancelled run has still printed its summary and warnings; only the exit code tells it from
    // a finished one.
    return summary.cancelled ? exit_code::Cancelled : exit_code::Done;
  });
}

}  // namespace quillon::cli
