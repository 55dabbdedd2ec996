#pragma once
// The platform for the engine in the desktop program: Qt message boxes, prompts, file dialogs,
// the beep, pending events, the scan windows, the settings store and the format dialogs.
#include <QPointer>
#include <QWidget>

#include "core/Services.h"
#include "settings/QtSettingsStore.h"

class QDialog;

namespace quillon {

class QtServices : public Services {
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
  void ProcessEvents() override;
  std::unique_ptr<ScanWindow> ShowScanWindow(ScanKind kind) override;
  void UnloadAllForms() override;
  std::string ProgramFolder() const override;

  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback = {}) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                  const std::string& section) override;

  PointEntities AskPointEntities() override;
  int AskShapeType() override;
  void ChooseAttributeFields(FieldSelection& selection) override;
  TownshipRangeFields ChooseTownshipRangeFields(const std::vector<std::string>& field_names) override;

 private:
  QPointer<QWidget> m_owner;
  QtSettingsStore m_settings;  // the same files quillon-cli reads and writes
};

}  // namespace quillon
