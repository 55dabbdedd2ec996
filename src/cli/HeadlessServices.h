#pragma once
// The services of quillon-cli: every question is answered from the options (or their documented
// defaults), every message is echoed to stderr, nothing waits for a terminal.
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "cli/CliOptions.h"
#include "cli/ProgramFolderView.h"
#include "cli/ProgressBar.h"
#include "core/Services.h"
#include "settings/StoredSettingsServices.h"

namespace quillon::cli {

class HeadlessServices : public StoredSettingsServices {
 public:
  // settings_folder: where the settings INI files live; empty for the user's configuration folder.
  HeadlessServices(const CliOptions& options, std::ostream& err, ProgressBar& bar, std::string settings_folder = {});
  ~HeadlessServices() override;

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  std::optional<std::string> prompt(const std::string& title, const std::string& text,
                                    const std::string& initial) override;
  FileDialogResult file_dialog(const FileDialogRequest& request) override;
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override;
  bool offer_line_end_repair() const override;
  std::string program_folder() const override;

  PointEntities ask_point_entities() override;
  int ask_shape_type() override;
  // --layer-field (default: the first field) and --text-field (default: none).
  void choose_attribute_fields(FieldSelection& selection) override;
  TownshipRangeFields choose_township_range_fields(const std::vector<std::string>& field_names) override;
  // --ogr-layers and --curves.
  GisOutputChoice ask_gis_output() override;
  // --ogr-layer, else every layer.
  std::vector<std::string> choose_gis_layers(const std::vector<std::string>& available) override;

  // A line on stderr, the progress bar moved out of its way; nothing with --quiet. The caller
  // makes the text safe for a terminal (TerminalText.h).
  void note(const std::string& text);
  // The text of the last stop message (a failed path check), empty when there was none.
  const std::string& stop_message() const { return m_stop_message; }
  // True when the search for the table file_name ("$CDF.MAP") found nothing.
  bool table_missing(const std::string& file_name) const;

 private:
  const CliOptions& m_options;
  std::ostream& m_err;
  ProgressBar& m_bar;
  std::unique_ptr<ProgramFolderView> m_program_folder;
  std::set<std::string> m_missing_tables;  // tables not found, each reported once
  std::string m_stop_message;
};

}  // namespace quillon::cli
