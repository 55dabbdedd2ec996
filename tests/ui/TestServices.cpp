/*
 * Answers the program's questions from queues that a test fills beforehand, and records what was
 * asked. An empty queue acts as a closed or cancelled box, so nothing waits for a user. ConfigHome
 * redirects the settings folder for as long as it lives.
 */
#include "TestServices.h"

#include <QCoreApplication>

namespace quillon::test {

MsgResult TestServices::message_box(const std::string& title, const std::string& text, MsgIcon icon,
                                   MsgButtons buttons) {
  messages.push_back({title, text, icon, buttons, std::nullopt});
  if (message_answers.empty()) return Services::message_box(title, text, icon, buttons);
  const MsgResult answer = message_answers.front();
  message_answers.pop_front();
  return answer;
}

MsgResult TestServices::question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                                 MsgResult default_answer) {
  // message_box has just appended the record, so back() is this question and can take the default
  // answer.
  const MsgResult answer = message_box(title, text, icon, buttons);
  messages.back().default_answer = default_answer;
  return answer;
}

std::optional<std::string> TestServices::prompt(const std::string& title, const std::string&, const std::string&) {
  prompts.push_back(title);
  if (prompt_answers.empty()) return std::nullopt;
  auto answer = prompt_answers.front();
  prompt_answers.pop_front();
  return answer;
}

FileDialogResult TestServices::file_dialog(const FileDialogRequest& request) {
  dialogs.push_back(request);
  if (dialog_answers.empty()) return {};
  FileDialogResult answer = dialog_answers.front();
  dialog_answers.pop_front();
  return answer;
}

int TestServices::exec_dialog(QDialog& dialog) {
  modal_shown.push_back(dialog.objectName());
  // Clears a result left from an earlier display, so a dialog that is merely closed counts as
  // rejected.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  QCoreApplication::processEvents();
  if (!modal_handlers.empty()) {
    // Taken off the queue before it runs, so a dialog opened from inside the handler gets the next
    // one.
    const auto handler = std::move(modal_handlers.front());
    modal_handlers.pop_front();
    handler(dialog);
  }
  if (dialog.isVisible()) dialog.close();
  return dialog.result();
}

void TestServices::process_events() {
  ++events;
  QtServices::process_events();
  if (on_events) on_events(events);
}

ConfigHome::ConfigHome() : m_previous(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8()); }

// The variable is put back before m_dir, destroyed after this body, removes the folder.
ConfigHome::~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }

}  // namespace quillon::test
