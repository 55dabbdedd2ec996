#include "cli/HeadlessRunHooks.h"

#include <algorithm>

#include "cli/HeadlessProgressWindow.h"
#include "cli/UsageError.h"
#include "core/LayerMatching.h"

namespace quillon::cli {

HeadlessRunHooks::HeadlessRunHooks(const CliOptions& options, HeadlessServices& services, ProgressBar& bar,
                                   const std::atomic<bool>& cancel, bool match_default_none, bool remember)
    : m_options(options),
      m_services(services),
      m_bar(bar),
      m_cancel(cancel),
      m_steps(options.match_steps(match_default_none)),
      m_remember(remember && !options.no_remember),
      m_code_tables(services, options.cdf_map, options.lngsl),
      m_multiple(m_selection, services) {
  if (!options.layer_map.empty()) m_layer_map = read_layer_map(options.layer_map);
}

HeadlessRunHooks::~HeadlessRunHooks() = default;

void HeadlessRunHooks::set_selected_files(const std::vector<std::string>& folder_then_names) {
  m_multiple.set_selected_files(folder_then_names);
}

std::unique_ptr<ProgressWindow> HeadlessRunHooks::create_progress_window() {
  return std::make_unique<HeadlessProgressWindow>(m_bar, m_cancel);
}

void HeadlessRunHooks::match_layers(Collection& layers, Collection& codes, const std::string& heading,
                                   const std::string& app) {
  // --match none: codes stay empty and every entity gets the default code.
  if (m_steps.empty() && m_layer_map.empty()) return;
  CodeTable& table = m_code_tables.entity_codes();
  if (table.count() <= 0) {
    m_services.note("no layer matching: $CDF.MAP was not found (give it with --cdf-map)");
    return;
  }
  LayerMatching matching;
  if (!matching.create(layers, codes, heading, app, table, m_services)) return;
  apply_steps(matching);
  apply_layer_map(matching);
  matching.set_remember(m_remember);
  matching.close();
}

void HeadlessRunHooks::apply_steps(LayerMatching& matching) const {
  std::vector<std::string> remembered;
  for (int row = 0; row < matching.row_count(); ++row) {
    remembered.push_back(matching.row_description(row));
    matching.set_row_description(row, {});
  }
  for (const MatchStep step : m_steps) {
    switch (step) {
      case MatchStep::Remembered:
        for (int row = 0; row < matching.row_count(); ++row)
          if (!remembered[static_cast<std::size_t>(row)].empty())
            matching.set_row_description(row, remembered[static_cast<std::size_t>(row)]);
        break;
      case MatchStep::Smart: matching.smart_assign(); break;
      case MatchStep::Types: matching.assign_types(); break;
    }
  }
}

void HeadlessRunHooks::apply_layer_map(LayerMatching& matching) const {
  for (const LayerMapEntry& entry : m_layer_map) {
    if (matching.set_row_by_code_or_description(entry.layer, entry.code_or_description)) continue;
    bool has_row = false;
    for (int row = 0; row < matching.row_count(); ++row) has_row = has_row || matching.row_layer(row) == entry.layer;
    // A map may cover the layers of other inputs too; only a wrong code is an error.
    if (has_row)
      throw UsageError("--layer-map " + m_options.layer_map + ", line " + std::to_string(entry.line) + ": \"" +
                       entry.code_or_description + "\" is neither a code nor a description of $CDF.MAP");
  }
}

}  // namespace quillon::cli
