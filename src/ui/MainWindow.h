#pragma once
// MainWindow, "Quillon File Conversion": the formats and files of a conversion, Apply and Cancel.
// The window implements the run's hooks and owns what outlives a run: the selected files of the
// multiple-Shapefile mode, their field selection, and the two code tables. It remembers its size
// and place, the last formats and folders in the settings store.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/CodeTables.h"
#include "core/FieldSelection.h"
#include "core/FormatRegistry.h"
#include "core/RunHooks.h"
#include "formats/shp/MultipleShapefileSteps.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace quillon {

class CoordinateSystemFields;
class ProgressDialog;
class QtServices;
struct RunInputs;

// The settings store section of the window's own memory.
inline constexpr const char* kWindowSection = "Window";

class MainWindow : public QDialog, public RunHooks {
  Q_OBJECT
 public:
  MainWindow(const FormatRegistry& formats, QtServices& services, QWidget* parent = nullptr);
  ~MainWindow() override;

  std::array<QLabel*, 5> static_labels{};
  QLabel* icon_label;
  QMenuBar* menu_bar;
  QGroupBox* input_group;
  QComboBox* input_format;
  QLineEdit* input_file;
  QPushButton* browse_input_button;
  QPushButton* choose_files_button;
  QLabel* selected_label;
  QGroupBox* output_group;
  CoordinateSystemFields* coordinate_fields;
  QComboBox* output_format;
  QLineEdit* output_file;
  QPushButton* browse_output_button;
  QPushButton* apply_button;
  QPushButton* cancel_button;
  QFrame* separator_line;
  QPushButton* preview_button = nullptr;  // beside the input file

  /// Item 0 the folder, items 1..n the file names of the last multiple selection (or one path).
  const std::vector<std::string>& selected_files() const { return m_selected_files; }
  /// True from the start of a run to its end.
  bool busy() const { return m_busy; }
  /// Takes a file as the input, its format chosen by its extension; several Shapefiles become the
  /// multiple selection. What a drop on the window does.
  void take_input_files(const std::vector<std::string>& paths);
  /// Help > About.
  void show_about();

  // The run's hooks.
  void main_window_busy() override;
  void main_window_idle() override;
  void set_input_path(const std::string& path) override;
  std::unique_ptr<ProgressWindow> create_progress_window() override;
  void match_layers(Collection& layers, Collection& codes, const std::string& heading,
                   const std::string& app) override;
  CodeAssignment* CodeTables() override;
  void multiple_prepare(Reader& reader) override;
  void multiple_start_file(Reader& reader) override;
  bool multiple_advance(Reader& reader, int file_index, std::string& input_path) override;
  void close_field_dialog() override;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void make_widgets();
  void make_menu();
  void make_layout();
  void fill_format_lists();
  void connect_signals();
  void restore_choices();
  void remember_choices();

  void input_format_changed();
  void output_format_changed();
  void browse_input_clicked();
  void browse_output_clicked();
  void choose_files_clicked();
  void apply_clicked();
  void take_shapefiles(const std::vector<std::string>& paths);
  // The inputs of a run from the fields; a format not chosen is taken from the file's extension.
  RunInputs run_inputs();
  // False when the user must act first (a message said what to do).
  bool ready_to_run(const RunInputs& inputs);
  bool confirm_replace(const RunInputs& inputs);
  void show_run_error(int number, const std::string& source, const std::string& description,
                      const std::string& file, std::int64_t line, std::int64_t record, std::int64_t offset);
  bool multiple_mode() const;
  // The list entry of a path's format by its extension; -1 when none.
  int input_index_for(const std::string& path) const;
  int output_index_for(const std::string& path) const;
  const FormatInfo* chosen_input() const;
  const FormatInfo* chosen_output() const;
  quillon::CodeTables& code_tables();
  std::vector<QWidget*> controls() const;
  void new_field_selection();
  // A preview window for the input, or for the output of the last conversion.
  void open_preview(bool output);

  const FormatRegistry& m_formats;
  QtServices& m_services;
  std::vector<const FormatInfo*> m_input_formats;   // the two lists' formats, in their order
  std::vector<const FormatInfo*> m_output_formats;
  std::vector<std::string> m_selected_files;
  std::unique_ptr<FieldSelection> m_field_selection;
  std::unique_ptr<MultipleShapefileSteps> m_multiple;
  std::unique_ptr<quillon::CodeTables> m_code_tables;
  bool m_code_table_missing = false;  // this run found no $CDF.MAP: the next run looks again
  QPointer<ProgressDialog> m_progress;
  QPointer<QWidget> m_focus_before_run;
  std::string m_confirmed_output;  // the path the save dialog asked about replacing
  bool m_busy = false;
  bool m_stop_requested = false;
  bool m_close_after_run = false;
};

}  // namespace quillon
