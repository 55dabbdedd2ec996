#pragma once
// QtServices whose message boxes, prompts, file dialogs and modal dialogs are answered by the test.
#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ui/QtServices.h"

namespace quillon::test {

class TestServices : public QtServices {
 public:
  using Message = ScriptedServices::Message;
  std::vector<Message> messages;
  std::deque<MsgResult> message_answers;        // empty: as a closed box
  std::vector<std::string> prompts;              // title of every prompt
  std::deque<std::optional<std::string>> prompt_answers;  // empty: cancelled
  std::vector<FileDialogRequest> dialogs;
  std::deque<FileDialogResult> dialog_answers;  // empty: cancelled
  // Each modal display runs the next handler on the shown dialog; what is still open afterwards
  // is closed as with its close box. With no handler left the dialog is only closed.
  std::deque<std::function<void(QDialog&)>> modal_handlers;
  std::vector<QString> modal_shown;  // objectName of every dialog shown modally
  std::function<void(int)> on_events;  // called with the count at every process_events
  int events = 0;
  int beeps = 0;

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  MsgResult question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     MsgResult default_answer) override;
  std::optional<std::string> prompt(const std::string& title, const std::string& text,
                                    const std::string& initial) override;
  FileDialogResult file_dialog(const FileDialogRequest& request) override;
  int exec_dialog(QDialog& dialog) override;
  void process_events() override;
  void beep() override { ++beeps; }
};

// A settings folder of its own for each test: XDG_CONFIG_HOME points into it while it lives.
class ConfigHome {
 public:
  ConfigHome();
  ~ConfigHome();
  QString path() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  QByteArray m_previous;
};

}  // namespace quillon::test
