#pragma once
// MainWindow, "Quillon File Conversion": the formats and files of a conversion, Apply and Cancel.
// The window implements the run's hooks and owns what outlives a run: the selected files of the
// multiple-Shapefile mode, their field selection, and the two code tables.
#include <QDialog>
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
class QPushButton;

namespace quillon {

class CoordinateSystemFields;
class QtServices;

class MainWindow : public QDialog, public RunHooks {
  Q_OBJECT
 public:
  MainWindow(const FormatRegistry& formats, QtServices& services, QWidget* parent = nullptr);
  ~MainWindow() override;

  std::array<QLabel*, 6> static_labels{};
  QLabel* icon_label;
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

 private:
  void input_format_changed();
  void browse_input_clicked();
  void browse_output_clicked();
  void choose_files_clicked();
  void apply_clicked();
  void browse(bool output);
  void show_run_error(int number, const std::string& description, const std::string& file, std::int64_t line,
                      std::int64_t record, std::int64_t offset);
  quillon::CodeTables& code_tables();
  std::vector<QWidget*> controls() const;
  void new_field_selection();
  void add_preview_button();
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
  bool m_busy = false;
  bool m_close_after_run = false;
};

}  // namespace quillon
