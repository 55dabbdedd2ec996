/*
 * Gives each test its own folder on disk, byte-exact file access and scripted answers in place of
 * a user. TempDir and ScopedTempFolder undo in their destructors what their constructors set up,
 * so a test that returns early still cleans up. ScriptedServices first records a request, then
 * takes the next answer from the front of the matching queue, and falls back to a default when
 * that queue is empty.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "util/TempFile.h"

namespace quillon::test {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::path(temp_folder()) / ("quillon-test-" + std::to_string(rd()));
    // create_directory returns false when the name is already taken, so an existing folder is not
    // adopted; the loop tries another random number instead.
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a test folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string p = file(name);
  write_file_bytes(p, bytes);
  return p;
}

ScopedTempFolder::ScopedTempFolder(const std::string& folder) {
  if (const char* old = std::getenv("TMPDIR")) {
    // Copied, since setenv may invalidate the pointer that getenv gave; m_had tells an empty old
    // value from none at all.
    m_old = old;
    m_had = true;
  }
  ::setenv("TMPDIR", folder.c_str(), 1);
}

ScopedTempFolder::~ScopedTempFolder() {
  if (m_had)
    ::setenv("TMPDIR", m_old.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

std::string existing_file(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing test file " + path);
  return path;
}

std::string existing_folder(const std::string& path) {
  if (!std::filesystem::is_directory(path)) throw std::runtime_error("missing test folder " + path);
  return path;
}

std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error((std::filesystem::exists(path) ? "cannot read " : "no such file ") + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string cr_lf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

MsgResult ScriptedServices::message_box(const std::string& title, const std::string& text, MsgIcon icon,
                                       MsgButtons buttons) {
  messages.push_back({title, text, icon, buttons, std::nullopt});
  // The box is already recorded here, so one without a scripted answer still shows up in messages.
  if (message_answers.empty()) return Services::message_box(title, text, icon, buttons);
  const MsgResult r = message_answers.front();
  message_answers.pop_front();
  return r;
}

MsgResult ScriptedServices::question(const std::string& title, const std::string& text, MsgIcon icon,
                                     MsgButtons buttons, MsgResult default_answer) {
  const MsgResult r = message_box(title, text, icon, buttons);
  // message_box has just pushed this question's entry, so back() is that entry, whether or not an
  // answer was queued.
  messages.back().default_answer = default_answer;
  return r;
}

FileDialogResult ScriptedServices::file_dialog(const FileDialogRequest& request) {
  dialogs.push_back(request);
  if (dialog_answers.empty()) return {};
  FileDialogResult r = dialog_answers.front();
  dialog_answers.pop_front();
  return r;
}

std::optional<std::string> ScriptedServices::prompt(const std::string& title, const std::string& text,
                                                    const std::string&) {
  prompts.push_back(title + "\n" + text);
  if (prompt_answers.empty()) return std::nullopt;
  // An entry may itself be nullopt, which scripts a cancelled prompt between answered ones.
  auto r = prompt_answers.front();
  prompt_answers.pop_front();
  return r;
}

}  // namespace quillon::test
