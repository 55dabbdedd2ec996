#pragma once
// The platform as the engine sees it: message boxes, prompts, file dialogs, the beep, pending
// events, scan windows, the settings store and the format-specific questions. The desktop program
// implements it with Qt windows, quillon-cli from its options; the engine never shows anything itself.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class FieldSelection;  // the attribute field choice of a Shapefile input (core/FieldSelection.h)

// Raised where the user cancels a question of the run (Cancel or Esc in one of its dialogs): the
// run ends as cancelled, not as failed, and shows no error.
class RunCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

enum class MsgIcon { None, Stop, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgResult { OK, Cancel, Yes, No };

// The title of the message box a warning shows.
inline constexpr const char* kWarningTitle = "Warning";

// What an open or save dialog is for, so a headless front end can answer it from an option.
enum class FileDialogPurpose {
  Other,
  LineEndsRepairCopy,    // "Select a Name for the new Version"
  TownshipRangeTable,    // the dBASE table of the township/range writer
};

struct FileDialogRequest {
  FileDialogPurpose purpose = FileDialogPurpose::Other;
  bool save = false;            // save dialog, else open dialog
  bool multiple = false;        // several files may be chosen
  std::string title;
  std::string filter;           // "Description|pattern|Description|pattern"
  int filter_index = 1;         // preselected filter entry, 1-based
  std::string initial_dir;
  std::string suggested_name;
};

struct FileDialogResult {
  bool accepted = false;
  std::vector<std::string> paths;  // one path, or several for a multiple selection
  int filter_index = 0;            // the entry chosen, 1-based
  std::string path() const { return paths.empty() ? std::string() : paths.front(); }
};

// LayerScanDialog ("Scanning...") and TableScanDialog ("Loading..."): closed when destroyed.
class ScanWindow {
 public:
  virtual ~ScanWindow() = default;
  virtual void set_maximum(double maximum) { (void)maximum; }
  virtual void set_value(double value) { (void)value; }
};

enum class ScanKind { Layers, Database };

// Where CDF point entities go (PointOutputDialog).
enum class PointEntities { WriteToPts, Ignore };

// The answers of the shape-type question (ShapeTypeDialog): the one shape type of a new
// Shapefile, or Both: the polylines in the named set, the points and texts in a second set.
namespace shape_choice {
inline constexpr int Points = 1;
inline constexpr int Polyline = 3;
inline constexpr int Both = 4;
}  // namespace shape_choice

// The three fields of the township/range writer's table (GridFieldsDialog).
struct TownshipRangeFields {
  std::string township;
  std::string range;
  std::string section;
};

// How a GIS writer lays out its layers (quillon-cli --ogr-layers).
enum class GisLayerLayout {
  DriverDefault,  // one layer per entity layer where the data set holds several, else one
  PerLayer,       // one layer per entity layer
  Single,         // one layer named after the file
};

struct GisOutputChoice {
  GisLayerLayout layout = GisLayerLayout::DriverDefault;
  bool curves = false;  // circles and arcs as circular strings where the driver keeps curves
};

class Services {
 public:
  virtual ~Services() = default;

  // A message box; returns the button pressed. The default answers as a closed box would:
  // Cancel where there is one, else No, else OK.
  virtual MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon,
                               MsgButtons buttons);
  // A message box whose Enter gives default_answer. Without a keyboard there is no default: the
  // default implementation is message_box.
  virtual MsgResult question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                             MsgResult default_answer) {
    (void)default_answer;
    return message_box(title, text, icon, buttons);
  }
  // Something the user should know that does not stop the run: a message box titled "Warning".
  void warn(const std::string& text) { message_box(kWarningTitle, text, MsgIcon::Exclamation, MsgButtons::OK); }
  // A modal text prompt; nullopt when cancelled.
  virtual std::optional<std::string> prompt(const std::string& title, const std::string& text,
                                            const std::string& initial = {});
  virtual FileDialogResult file_dialog(const FileDialogRequest& request);
  virtual void beep() {}
  virtual void process_events() {}
  // Shows a scan window without waiting; nullptr is a window that is not shown.
  virtual std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) {
    (void)kind;
    return nullptr;
  }
  // False when text files with bare line feeds are read as they are: the line-end check then
  // neither asks nor repairs (quillon-cli --fix-line-ends never).
  virtual bool offer_line_end_repair() const { return true; }
  // The folder that holds the program, with no closing separator.
  virtual std::string program_folder() const;

  // Settings store: one value with a default, save one value, all pairs of a section.
  virtual std::string get_setting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback = {});
  virtual void save_setting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value);
  virtual std::vector<std::pair<std::string, std::string>> get_all_settings(const std::string& app,
                                                                          const std::string& section);

  // Format questions. A front end whose user cancels one raises RunCancelled.
  virtual PointEntities ask_point_entities() { return PointEntities::WriteToPts; }      // PointOutputDialog
  virtual int ask_shape_type() { return shape_choice::Polyline; }  // ShapeTypeDialog: a shape_choice
  // FieldSelectionDialog shown modally over a filled selection; the choices are left in it.
  virtual void choose_attribute_fields(FieldSelection& selection) { (void)selection; }
  // The GIS writers' layer layout and curves.
  virtual GisOutputChoice ask_gis_output() { return {}; }
  // The layers of a GIS data set to read, out of those it holds (in its order); all by default.
  // A name that is not among them is the reader's error.
  virtual std::vector<std::string> choose_gis_layers(const std::vector<std::string>& available) { return available; }
  // GridFieldsDialog: the township, range and section fields out of the table's field names.
  virtual TownshipRangeFields choose_township_range_fields(const std::vector<std::string>& field_names);

 private:
  // A settings store in memory, for a Services used without a front end.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_settings;
};

}  // namespace quillon
