#pragma once
// The run hooks of quillon-cli: the headless progress window, layer matching from --match and
// --layer-map, the code tables, and the multiple-Shapefile steps.
#include <atomic>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/HeadlessServices.h"
#include "cli/LayerMapFile.h"
#include "cli/ProgressBar.h"
#include "core/CodeTables.h"
#include "core/FieldSelection.h"
#include "core/LayerMatching.h"
#include "core/RunHooks.h"
#include "formats/shp/MultipleShapefileSteps.h"

namespace quillon::cli {

class HeadlessRunHooks : public RunHooks {
 public:
  // match_default_none: the --match default is none (info) rather than remembered; remember:
  // whether layer matching may store its matches (never for info). Reads the --layer-map file.
  HeadlessRunHooks(const CliOptions& options, HeadlessServices& services, ProgressBar& bar,
                   const std::atomic<bool>& cancel, bool match_default_none, bool remember);
  ~HeadlessRunHooks() override;

  // The multiple-Shapefile selection: the folder, then the file names.
  void set_selected_files(const std::vector<std::string>& folder_then_names);

  std::unique_ptr<ProgressWindow> create_progress_window() override;
  void match_layers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) override;
  CodeAssignment* CodeTables() override { return &m_assignment; }
  void multiple_prepare(Reader& reader) override { m_multiple.prepare(reader); }
  void multiple_start_file(Reader& reader) override { m_multiple.start_file(reader); }
  bool multiple_advance(Reader& reader, int file_index, std::string& input_path) override {
    return m_multiple.advance(reader, file_index, input_path);
  }
  void close_field_dialog() override { m_selection.reset(); }

 private:
  // The --match steps over a set-up matching; Create's preselection is the "remembered" step.
  void apply_steps(LayerMatching& matching) const;
  void apply_layer_map(LayerMatching& matching) const;
  // The code lines of --layer-map straight into codes, when there is no table to match against.
  void apply_layer_codes(Collection& layers, Collection& codes, const std::string& app) const;

  // The code tables for the entities the writer receives: one without a vertex is not written,
  // so its code needs no table.
  class WrittenAssignment : public CodeAssignment {
   public:
    explicit WrittenAssignment(quillon::CodeTables& tables) : m_tables(tables) {}
    void assign(Entity& entity) override {
      if (entity.last_vertex() >= 0) m_tables.assign(entity);
    }

   private:
    quillon::CodeTables& m_tables;
  };

  const CliOptions& m_options;
  HeadlessServices& m_services;
  ProgressBar& m_bar;
  const std::atomic<bool>& m_cancel;
  std::vector<MatchStep> m_steps;
  std::vector<LayerMapEntry> m_layer_map;
  bool m_remember;
  quillon::CodeTables m_code_tables;
  WrittenAssignment m_assignment{m_code_tables};
  FieldSelection m_selection;
  MultipleShapefileSteps m_multiple;
};

}  // namespace quillon::cli
