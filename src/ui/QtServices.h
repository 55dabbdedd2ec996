#pragma once
// The platform for the engine in the desktop program: Qt message boxes, prompts, file dialogs,
// the beep, pending events, the scan windows, the settings store and the format dialogs.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "core/Services.h"
#include "settings/StoredSettingsServices.h"

class QDialog;

namespace quillon {

class QtServices : public StoredSettingsServices {
 public:
  /// Message boxes and dialogs are owned by this window (the main window) while it exists.
  void SetOwner(QWidget* owner) { m_owner = owner; }
  QWidget* Owner() const { return m_owner; }

  /// Shows one of the program's dialogs modally and returns its result. Tests answer here.
  virtual int ExecDialog(QDialog& dialog);

  MsgResult MessageBox(const std::string& title, const std::string& text, MsgIcon icon,
                       MsgButtons buttons) override;
  std::optional<std::string> Prompt(const std::string& title, const std::string& text,
                                    const std::string& initial = {}) override;
  FileDialogResult FileDialog(const FileDialogRequest& request) override;
  void Beep() override;
  // Called after every entity and every scanned line: delivers the events posted so far, and asks
  // the window system for new input (a system call each time) at most every millisecond.
  void ProcessEvents() override;
  std::unique_ptr<ScanWindow> ShowScanWindow(ScanKind kind) override;
  void UnloadAllForms() override;
  std::string ProgramFolder() const override;

  PointEntities AskPointEntities() override;
  int AskShapeType() override;
  void ChooseAttributeFields(FieldSelection& selection) override;
  TownshipRangeFields ChooseTownshipRangeFields(const std::vector<std::string>& field_names) override;

 private:
  QPointer<QWidget> m_owner;
  QElapsedTimer m_since_input;  // since the window system was last asked for input
};

}  // namespace quillon
