#pragma once
// frmMain, "Quillon File Conversion": the formats and files of a conversion, Apply and Cancel.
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

class QtServices;

class frmMain : public QDialog, public RunHooks {
  Q_OBJECT
 public:
  frmMain(const FormatRegistry& formats, QtServices& services, QWidget* parent = nullptr);
  ~frmMain() override;

  std::array<QLabel*, 6> Static{};
  QLabel* Icon;
  QGroupBox* format;
  QComboBox* InFormat;
  QLineEdit* Infile;
  QPushButton* BrowseIn;
  QPushButton* forFiles;
  QLabel* lblSelected;
  QGroupBox* fIO;
  QComboBox* OutFormat;
  QLineEdit* OutFile;
  QPushButton* BrowseOut;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;
  QFrame* Line;

  /// Item 0 the folder, items 1..n the file names of the last multiple selection (or one path).
  const std::vector<std::string>& SelectedFiles() const { return m_selected_files; }
  /// True from the start of a run to its end.
  bool Busy() const { return m_busy; }

  // The run's hooks.
  void MainWindowBusy() override;
  void MainWindowIdle() override;
  void SetInputPath(const std::string& path) override;
  std::unique_ptr<ProgressWindow> CreateProgressWindow() override;
  void MatchLayers(Collection& layers, Collection& codes, const std::string& heading,
                   const std::string& app) override;
  CodeAssignment* CodeTables() override;
  void MultiplePrepare(Reader& reader) override;
  void MultipleStartFile(Reader& reader) override;
  bool MultipleAdvance(Reader& reader, int file_index, std::string& input_path) override;
  void CloseFieldDialog() override;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InFormat_Click();
  void BrowseIn_Click();
  void BrowseOut_Click();
  void forFiles_Click();
  void cmdApply_Click();
  void browse(bool output);
  void show_run_error(int number, const std::string& description, const std::string& file, std::int64_t line,
                      std::int64_t record, std::int64_t offset);
  quillon::CodeTables& code_tables();
  std::vector<QWidget*> controls() const;
  void new_field_selection();

  const FormatRegistry& m_formats;
  QtServices& m_services;
  std::vector<std::string> m_input_list;
  std::vector<std::string> m_output_list;
  std::vector<std::string> m_selected_files;
  std::unique_ptr<FieldSelection> m_field_selection;
  std::unique_ptr<MultipleShapefileSteps> m_multiple;
  std::unique_ptr<quillon::CodeTables> m_code_tables;
  bool m_busy = false;
  bool m_close_after_run = false;
};

}  // namespace quillon
