#pragma once
// The platform for the engine in the desktop program: Qt message boxes, prompts, file dialogs,
// the beep, pending events, the scan windows, the settings store and the format dialogs.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/Services.h"
#include "settings/StoredSettingsServices.h"
#include "ui/CallThrottle.h"

class QDialog;

namespace quillon {

class QtServices : public StoredSettingsServices {
 public:
  // The window program's event loop writes the settings, once for the values a step saved.
  QtServices() : StoredSettingsServices({}, SettingsWrites::Gathered) {}

  /// Message boxes and dialogs are owned by this window (the main window) while it exists.
  void set_owner(QWidget* owner) { m_owner = owner; }
  QWidget* owner() const { return m_owner; }

  /// Shows one of the program's dialogs modally and returns its result. Tests answer here.
  virtual int exec_dialog(QDialog& dialog);

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon,
                       MsgButtons buttons) override;
  MsgResult question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     MsgResult default_answer) override;
  /// A path, typed or chosen with Browse: the one prompt the engine has asks where a file is.
  std::optional<std::string> prompt(const std::string& title, const std::string& text,
                                    const std::string& initial = {}) override;
  FileDialogResult file_dialog(const FileDialogRequest& request) override;
  void beep() override;
  // Called after every entity and every scanned line: delivers the events posted so far, and asks
  // the window system for new input (a system call each time) at most every millisecond.
  void process_events() override;
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override;
  std::string program_folder() const override;

  PointEntities ask_point_entities() override;
  int ask_shape_type() override;
  void choose_attribute_fields(FieldSelection& selection) override;
  TownshipRangeFields choose_township_range_fields(const std::vector<std::string>& field_names) override;

 private:
  MsgResult show_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     std::optional<MsgResult> default_answer);
  // One of the run's questions, shown modally; afterwards the progress window (or else the window
  // active before) is active again. A dialog closed without Continue raises RunCancelled.
  void ask(QDialog& dialog);

  QPointer<QWidget> m_owner;
  CallThrottle m_input_throttle{1'000'000};  // the window system is asked for input at most every ms
};

}  // namespace quillon
