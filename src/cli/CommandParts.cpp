/*
 * Checks a command's inputs, outputs and table options before a run, prepares the file selection
 * and the registry the run uses, and turns what stopped a run into a stderr line, an optional JSON
 * object and an exit code. The checks report a problem by throwing and return nothing on success.
 * They are meant to be called inside guarded, whose handlers pass the exception's text and numbers
 * to report_failure.
 */
#include "cli/CommandParts.h"

#include <algorithm>
#include <filesystem>

#include "cli/TerminalText.h"
#include "core/TableLocation.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon::cli::detail {

namespace fs = std::filesystem;

bool show_progress(const CliOptions& options, const CliContext& context) {
  if (options.progress) return true;
  if (options.no_progress || options.quiet) return false;
  return context.err_is_terminal;
}

int report_failure(const CliOptions& options, const CliContext& context, ProgressBar& bar, int exit, std::string text,
                   CommandFailure failure, const PartialOutput& partial) {
  // With no entities written, the message stays as it is. Otherwise the count goes into both the
  // text and failure, which is this function's own copy, so that stderr and the JSON object agree.
  if (partial.entities > 0) {
    text += "; " + partial.path + " holds the " + format_integer(partial.entities) +
            (partial.entities == 1 ? " entity" : " entities") + " read before the error";
    failure.written = partial.entities;
  }
  // One line, whatever the description holds.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  // The bar is drawn on the same stream, so without this the message would run on from it.
  bar.clear();
  context.err << "quillon-cli: " << terminal_text(text) << '\n' << std::flush;
  if (options.json) context.out << error_json(failure, context.cancel.load()) << '\n' << std::flush;
  return exit;
}

int failed_checks(const CliOptions& options, const CliContext& context, const std::string& message,
                  const std::string& file) {
  if (options.json) context.out << error_json({0, message, ErrorLocation{file}}, context.cancel.load()) << '\n' << std::flush;
  return exit_code::ConversionError;
}

void check_inputs(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    // The error_code overload keeps a failed lookup from throwing a filesystem_error, so the user
    // gets one of the messages below.
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    if (!fs::exists(status)) throw CommandError::about(input, "no such file", exit_code::ConversionError, err::FileNotFound);
    if (fs::is_directory(status))
      throw CommandError::about(input, "is a folder, not a file", exit_code::ConversionError, err::FileAccess);
  }
}

void check_outputs_free(const CliOptions& options, const std::vector<std::string>& outputs,
                        const std::vector<std::string>& inputs) {
  if (options.overwrite) return;
  auto is_input = [&inputs](const std::string& file) {
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const std::string& in) { return in == file || same_existing_file(in, file); });
  };
  for (const std::string& file : outputs) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing and needs --overwrite.
    if (!fs::exists(fs::symlink_status(file, ec)) || is_input(file)) continue;
    throw UsageError(file + " exists (use --overwrite to replace it)", file);
  }
}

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
    if (found.empty()) throw UsageError(std::string(t.option) + " " + t.path + ": no " + t.file_name + " there", t.path);
    std::error_code ec;
    // The location is stored as an absolute path, since a relative one would point elsewhere when
    // a later run starts in another folder. If it cannot be made absolute, the path found is
    // stored.
    const fs::path absolute = fs::absolute(found, ec);
    if (remember) services.save_setting(t.app, kLocationsSection, t.file_name, ec ? found : absolute.string());
  }
}

std::vector<std::string> selected_files(const std::vector<std::string>& inputs) {
  const std::string folder = folder_part(inputs.front());
  std::vector<std::string> selection;
  // The last character is cut, so "shp/" gives "shp". A lone "/" is kept whole, and an empty
  // folder part becomes "." below.
  std::string stem = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
  selection.push_back(stem.empty() ? std::string(".") : stem);
  for (const auto& input : inputs) {
    if (folder_part(input) != folder)
      throw UsageError("several inputs must lie in one folder (" + inputs.front() + ", " + input + ")");
    selection.push_back(file_name_part(input));
  }
  return selection;
}

FormatRegistry with_table_options(const FormatRegistry& registry, const CliOptions& options) {
  FormatRegistry formats = registry;
  if (options.cdf_map.empty() && options.lngsl.empty()) return formats;
  // The loop walks the given registry and changes the copy, so replacing a reader cannot disturb
  // the iteration. A format changes only if it has both makers: one without a plain reader does
  // not gain one here.
  for (const FormatInfo& f : registry.all())
    if (f.make_reader && f.make_reader_with_tables)
      formats.set_reader(f.short_name, f.make_reader_with_tables({options.cdf_map, options.lngsl}));
  return formats;
}

}  // namespace quillon::cli::detail
