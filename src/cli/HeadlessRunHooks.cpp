/*
 * Answers what a conversion run asks through its hooks, using the command-line options in place of
 * dialogs. match_layers has two paths: with a usable code table, the --match steps fill the rows
 * of a LayerMatching and the --layer-map entries then override them; without one, the codes of the
 * map go straight into the codes collection. The steps and the map are read once, in the
 * constructor, so a bad map file stops the command before the run begins.
 */
#include "cli/HeadlessRunHooks.h"

#include <algorithm>

#include "cli/HeadlessProgressWindow.h"
#include "cli/UsageError.h"
#include "cli/TerminalText.h"
#include "core/LayerMatching.h"
#include "tables/CodeTable.h"

namespace quillon::cli {

// Members are built in the order the class declares them, whatever the order here. m_assignment is
// built from m_code_tables and m_multiple from m_selection, so those two must stay declared first.
// The options are kept by reference and must outlive the hooks.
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
  // Codes need no table; matching steps and descriptions do, and a table named is used.
  const bool needs_table = !m_steps.empty() || !m_options.cdf_map.empty() ||
                           std::any_of(m_layer_map.begin(), m_layer_map.end(),
                                       [](const LayerMapEntry& e) { return !is_code_text(e.code_or_description); });
  // Asking for the table can bring up the report that it is missing. With --match none, no
  // --cdf-map and a map of plain codes, it is therefore not asked for and stays null.
  CodeTable* table = needs_table ? &m_code_tables.entity_codes() : nullptr;
  if (!table || table->count() <= 0) {
    // The services have said once that the table is missing; a table found empty is said here.
    if (table && !m_services.table_missing(kCodeTableFileName))
      m_services.note(terminal_text(std::string(kCodeTableFileName) + " holds no codes: no layer matching"));
    apply_layer_codes(layers, codes, app);
    return;
  }
  CodeTable& table_ref = *table;
  LayerMatching matching;
  if (!matching.create(layers, codes, heading, app, table_ref, m_services)) return;
  // The steps run before the map, so that an entry of the map wins over whatever a step chose for
  // its layer.
  apply_steps(matching);
  apply_layer_map(matching);
  // Set before close, the last call on the matching, so that the choice is in place when it ends.
  matching.set_remember(m_remember);
  matching.close();
}

void HeadlessRunHooks::apply_steps(LayerMatching& matching) const {
  // The rows arrive already filled with the stored descriptions. These are put aside and the rows
  // emptied, so that stored matches count only if Remembered is among the steps, and at its place
  // in their order.
  std::vector<std::string> remembered;
  for (int row = 0; row < matching.row_count(); ++row) {
    remembered.push_back(matching.row_description(row));
    matching.set_row_description(row, {});
  }
  for (const MatchStep step : m_steps) {
    switch (step) {
      case MatchStep::Remembered:
        // Only rows with a stored description are set, so a layer without one keeps what an
        // earlier step gave it.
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
    // A false return can mean an unknown code or a layer without a row; the search below tells the
    // two apart.
    if (matching.set_row_by_code_or_description(entry.layer, entry.code_or_description)) continue;
    bool has_row = false;
    for (int row = 0; row < matching.row_count(); ++row) has_row = has_row || matching.row_layer(row) == entry.layer;
    // A map may cover the layers of other inputs too; only a wrong code is an error.
    if (has_row)
      throw UsageError("--layer-map " + m_options.layer_map + ", line " + std::to_string(entry.line) + ": \"" +
                       entry.code_or_description + "\" is neither a code nor a description of $CDF.MAP");
  }
}

void HeadlessRunHooks::apply_layer_codes(Collection& layers, Collection& codes, const std::string& app) const {
  if (m_layer_map.empty()) return;
  // Positions in the collection start at 1, so a result above 0 means the layer is there.
  auto has_layer = [&layers](const std::string& layer) { return layers.index_of(layer) > 0; };
  for (const LayerMapEntry& entry : m_layer_map)
    if (!is_code_text(entry.code_or_description) && has_layer(entry.layer))
      throw UsageError("--layer-map " + m_options.layer_map + ", line " + std::to_string(entry.line) + ": \"" +
                           entry.code_or_description + "\" is a description, which needs " + kCodeTableFileName +
                           " (give --cdf-map)",
                       m_options.layer_map);
  // One slot for each layer, left empty where the map has no entry. A layer at position 3 fills
  // chosen[2], and a later line for the same layer replaces an earlier one.
  std::vector<std::string> chosen(static_cast<std::size_t>(layers.count()));
  for (const LayerMapEntry& entry : m_layer_map)
    if (const int i = layers.index_of(entry.layer); i > 0) chosen[static_cast<std::size_t>(i - 1)] = entry.code_or_description;
  // Empty slots are added too, so that the code at a position belongs to the layer at the same
  // position.
  codes.clear();
  for (const std::string& code : chosen) codes.add(code);
  // app is the key the codes are stored under, so without it nothing is stored. Layers without a
  // code are skipped, which leaves their earlier setting alone.
  if (!m_remember || app.empty()) return;
  for (int i = 1; i <= layers.count(); ++i)
    if (!chosen[static_cast<std::size_t>(i - 1)].empty())
      m_services.save_setting(app, kXRefSection, layers.item(i), chosen[static_cast<std::size_t>(i - 1)]);
}

}  // namespace quillon::cli
