#include "cli/Commands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>

#include "cli/FormatChoice.h"
#include "cli/HeadlessRunHooks.h"
#include "cli/HeadlessServices.h"
#include "cli/NullWriter.h"
#include "cli/RunReport.h"
#include "cli/TerminalText.h"
#include "cli/UsageError.h"
#include "core/ConversionRun.h"
#include "core/RunSummaryText.h"
#include "core/TableLocation.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace fs = std::filesystem;

namespace {

bool show_progress(const CliOptions& options, const CliContext& context) {
  if (options.progress) return true;
  if (options.no_progress || options.quiet) return false;
  return context.err_is_terminal;
}

// What an output holds when an error stopped the run writing it.
struct PartialOutput {
  std::string path;
  std::int64_t entities = 0;
};

// Runs one command, turning what stops it into its message and exit code; with --json the
// failure is also the JSON error object on stdout. An output that holds entities written before
// the error says so.
template <typename Body>
int guarded(const CliOptions& options, const CliContext& context, ProgressBar& bar, const std::string& input,
            const PartialOutput& partial, Body body) {
  auto fail = [&](int code, std::string text, CommandFailure failure) {
    if (partial.entities > 0) {
      text += "; " + partial.path + " holds the " + format_integer(partial.entities) +
              (partial.entities == 1 ? " entity" : " entities") + " read before the error";
      failure.written = partial.entities;
    }
    // One line, whatever the description holds.
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    bar.clear();
    context.err << "quillon-cli: " << terminal_text(text) << '\n' << std::flush;
    if (options.json) context.out << error_json(failure, context.cancel.load()) << '\n' << std::flush;
    return code;
  };
  try {
    return body();
  } catch (const CommandError& e) {
    return fail(e.exit_status(), e.what(), {e.number(), e.description(), ErrorLocation{e.file()}});
  } catch (const QuillonError& e) {
    // An error that names no file happened while reading or writing this conversion.
    const ErrorLocation where = e.where().file.empty() ? e.located({input}).where() : e.where();
    const std::string text = e.where().file.empty() ? input + ": " + e.what() : std::string(e.what());
    return fail(exit_code::ConversionError, text, {e.number(), e.description(), where});
  } catch (const std::exception& e) {
    return fail(exit_code::ConversionError, input + ": " + e.what(), {0, e.what(), ErrorLocation{input}});
  }
}

// A path check of the run failed: its message is on stderr already.
int failed_checks(const CliOptions& options, const CliContext& context, const HeadlessServices& services,
                  const std::string& file) {
  if (options.json)
    context.out << error_json({0, services.stop_message(), ErrorLocation{file}}, context.cancel.load()) << '\n'
                << std::flush;
  return exit_code::ConversionError;
}

// Every input is there before anything runs: a missing one is named as the user gave it.
void check_inputs(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (!fs::exists(status)) throw CommandError::about(input, "no such file", exit_code::ConversionError, err::FileNotFound);
    if (fs::is_directory(status))
      throw CommandError::about(input, "is a folder, not a file", exit_code::ConversionError, err::FileAccess);
  }
}

bool same_path(const std::string& a, const std::string& b) { return a == b || same_existing_file(a, b); }

// An output that exists is replaced only with --overwrite; any file the writer makes counts (the
// three of a Shapefile set), and so does the repaired copy of --fix-line-ends. An output that is
// an input is left to the run, which refuses it.
void check_outputs_free(const CliOptions& options, const FormatInfo& to, Services& services,
                        const std::vector<std::string>& inputs, const std::string& output) {
  if (options.overwrite) return;
  std::vector<std::string> files = to.make_writer(services)->output_files(output);
  const LineEndPolicy line_ends = options.LineEnds();
  if (line_ends.action == LineEndPolicy::Action::Copy) files.push_back(line_ends.copy_path);
  for (const std::string& file : files) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec))) continue;
    if (std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) { return same_path(in, file); })) continue;
    throw UsageError(file + " exists (use --overwrite to replace it)", file);
  }
}

// The tables named on the command line exist. A convert remembers where they are, as the window
// remembers a location typed into its prompt.
void check_table_options(const CliOptions& options, Services& services, bool remember) {
  struct Table {
    const char* option;
    const std::string& path;
    const char* file_name;
    const char* app;
  } const tables[] = {{"--cdf-map", options.cdf_map, kCodeTableFileName, kCodeTableApp},
                      {"--lngsl", options.lngsl, kStyleTableFileName, kStyleTableApp}};
  for (const Table& t : tables) {
    if (t.path.empty()) continue;
    const std::string found = table_at(t.path, t.file_name);
    if (found.empty())
      throw UsageError(std::string(t.option) + " " + t.path + ": no " + t.file_name + " there", t.path);
    std::error_code ec;
    const fs::path absolute = fs::absolute(found, ec);
    if (remember) services.save_setting(t.app, kLocationsSection, t.file_name, ec ? found : absolute.string());
  }
}

// The multiple-Shapefile selection: the folder without its closing separator, then the names.
std::vector<std::string> selected_files(const std::vector<std::string>& inputs) {
  const std::string folder = folder_part(inputs.front());
  std::vector<std::string> selection;
  std::string stem = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  selection.push_back(stem.empty() ? std::string(".") : stem);
  for (const auto& input : inputs) {
    if (folder_part(input) != folder)
      throw UsageError("several inputs must lie in one folder (" + inputs.front() + ", " + input + ")");
    selection.push_back(file_name_part(input));
  }
  return selection;
}

// The formats with the outside tables of --cdf-map and --lngsl: a reader that opens the tables
// itself is given their paths.
FormatRegistry with_table_options(const FormatRegistry& registry, const CliOptions& options) {
  FormatRegistry formats = registry;
  if (options.cdf_map.empty() && options.lngsl.empty()) return formats;
  for (const FormatInfo& f : registry.all())
    if (f.make_reader && f.make_reader_with_tables)
      formats.set_reader(f.short_name, f.make_reader_with_tables({options.cdf_map, options.lngsl}));
  return formats;
}

// The option a format cannot do without, before anything runs.
void check_required_option(const CliOptions& options, const FormatInfo& format) {
  if (format.required_option.empty()) return;
  const std::string* value = options.text_option(format.required_option);
  if (!value || value->empty()) throw UsageError(format.required_option_message);
}

}  // namespace

int formats_command(const FormatRegistry& registry, const CliContext& context) {
  context.out << "format    read  write  list text\n";
  for (const auto& f : registry.all()) {
    std::string line = f.short_name;
    line.resize(10, ' ');
    line += f.make_reader ? "yes   " : "no    ";
    line += f.make_writer ? "yes    " : "no     ";
    context.out << line << f.list_text << '\n';
  }
  return exit_code::Done;
}

int info_command(const CliOptions& options, const FormatRegistry& given, const CliContext& context) {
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
    check_inputs({input});

    HeadlessServices services(options, context.err, bar, context.settings_folder);
    check_table_options(options, services, /*remember=*/false);  // info stores nothing
    HeadlessRunHooks hooks(options, services, bar, context.cancel, /*match_default_none=*/true, /*remember=*/false);
    hooks.set_selected_files(inputs.selected_files);
    NullWriter writer(options.entities ? &context.out : nullptr);
    ConversionRun run(services, hooks);
    const RunSummary summary = run.run_into(inputs, writer);
    if (!summary.checks_passed) return failed_checks(options, context, services, input);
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
  const std::vector<std::string> inputs(options.paths.begin(), options.paths.end() - 1);
  const std::string& output = options.paths.back();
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
    check_inputs(inputs);

    HeadlessServices services(options, context.err, bar, context.settings_folder);
    check_outputs_free(options, to, services, inputs, output);
    check_table_options(options, services, /*remember=*/!options.no_remember);
    HeadlessRunHooks hooks(options, services, bar, context.cancel, /*match_default_none=*/false, /*remember=*/true);
    if (to.no_layers) hooks.skip_layer_matching();
    hooks.set_selected_files(run_inputs.selected_files);
    ConversionRun run(services, hooks);
    const auto start = std::chrono::steady_clock::now();
    RunSummary summary;
    try {
      summary = run.run(run_inputs);
    } catch (...) {
      const KindCounts& written = run.last_summary().written;
      partial = {output, std::accumulate(written.begin(), written.end(), std::int64_t{0})};
      throw;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!summary.checks_passed) return failed_checks(options, context, services, output);
    if (options.json)
      context.out << convert_json(run_inputs, from, to, summary, seconds) << '\n';
    else if (!options.quiet)
      context.out << convert_text(run_inputs, summary, seconds);
    context.out << std::flush;
    // Entities left out are data lost: said on stderr even with --quiet, though the run succeeded.
    const std::vector<std::string> warnings = not_written_lines(summary);
    if (!warnings.empty()) bar.clear();
    for (const std::string& line : warnings) context.err << "quillon-cli: warning: " << line << '\n';
    context.err << std::flush;
    return summary.cancelled ? exit_code::Cancelled : exit_code::Done;
  });
}

}  // namespace quillon::cli
