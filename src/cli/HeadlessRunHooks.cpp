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
      m_steps(options.MatchSteps(match_default_none)),
      m_remember(remember && !options.no_remember),
      m_code_tables(services, options.cdf_map, options.lngsl),
      m_multiple(m_selection, services) {
  if (!options.layer_map.empty()) m_layer_map = ReadLayerMap(options.layer_map);
}

HeadlessRunHooks::~HeadlessRunHooks() = default;

void HeadlessRunHooks::SetSelectedFiles(const std::vector<std::string>& folder_then_names) {
  m_multiple.SetSelectedFiles(folder_then_names);
}

std::unique_ptr<ProgressWindow> HeadlessRunHooks::CreateProgressWindow() {
  return std::make_unique<HeadlessProgressWindow>(m_bar, m_cancel);
}

void HeadlessRunHooks::MatchLayers(Collection& layers, Collection& codes, const std::string& heading,
                                   const std::string& app) {
  // --match none: codes stay empty and every entity gets the default code.
  if (m_steps.empty() && m_layer_map.empty()) return;
  CDFMap& table = m_code_tables.EntityCodes();
  if (table.Count() <= 0) {
    m_services.Note("no layer matching: $CDF.MAP was not found (give it with --cdf-map)");
    return;
  }
  LayerMatching matching;
  if (!matching.Create(layers, codes, heading, app, table, m_services)) return;
  apply_steps(matching);
  apply_layer_map(matching);
  matching.set_remember(m_remember);
  matching.Close();
}

void HeadlessRunHooks::apply_steps(LayerMatching& matching) const {
  std::vector<std::string> remembered;
  for (int row = 0; row < matching.RowCount(); ++row) {
    remembered.push_back(matching.RowDescription(row));
    matching.SetRowDescription(row, {});
  }
  for (const MatchStep step : m_steps) {
    switch (step) {
      case MatchStep::Remembered:
        for (int row = 0; row < matching.RowCount(); ++row)
          if (!remembered[static_cast<std::size_t>(row)].empty())
            matching.SetRowDescription(row, remembered[static_cast<std::size_t>(row)]);
        break;
      case MatchStep::Smart: matching.SmartAssign(); break;
      case MatchStep::Types: matching.AssignTypes(); break;
    }
  }
}

void HeadlessRunHooks::apply_layer_map(LayerMatching& matching) const {
  for (const LayerMapEntry& entry : m_layer_map) {
    if (matching.SetRowByCodeOrDescription(entry.layer, entry.code_or_description)) continue;
    bool has_row = false;
    for (int row = 0; row < matching.RowCount(); ++row) has_row = has_row || matching.RowLayer(row) == entry.layer;
    // A map may cover the layers of other inputs too; only a wrong code is an error.
    if (has_row)
      throw UsageError("--layer-map " + m_options.layer_map + ", line " + std::to_string(entry.line) + ": \"" +
                       entry.code_or_description + "\" is neither a code nor a description of $CDF.MAP");
  }
}

}  // namespace quillon::cli
