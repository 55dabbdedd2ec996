#include "cli/CommandParts.h"

#include "util/Paths.h"

namespace quillon::cli::detail {

bool show_progress(const CliOptions& options, const CliContext& context) {
  if (options.progress) return true;
  if (options.no_progress || options.quiet) return false;
  return context.err_is_terminal;
}

void report_failure(const CliContext& context, ProgressBar& bar, std::string text) {
  // One line, whatever the description holds.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  bar.clear();
  context.err << "quillon-cli: " << text << '\n' << std::flush;
}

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

FormatRegistry with_table_options(const FormatRegistry& registry, const CliOptions& options) {
  FormatRegistry formats = registry;
  if (options.cdf_map.empty() && options.lngsl.empty()) return formats;
  for (const FormatInfo& f : registry.all())
    if (f.make_reader && f.make_reader_with_tables)
      formats.set_reader(f.short_name, f.make_reader_with_tables({options.cdf_map, options.lngsl}));
  return formats;
}

}  // namespace quillon::cli::detail
