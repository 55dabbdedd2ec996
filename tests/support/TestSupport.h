#pragma once
// Shared test helpers: a temporary folder per test, file bytes, scripted services.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Entity.h"
#include "core/Services.h"

namespace quillon::test {

// A fresh folder under the temporary folder, removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  // The path of a file inside the folder.
  std::string file(const std::string& name) const { return (m_path / name).string(); }
  // Writes bytes to a file inside the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path m_path;
};

// Points the temporary folder ($TMPDIR) at folder while it lives, so that the temporary files a
// test makes land in its own folder.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& folder);
  ~ScopedTempFolder();
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

 private:
  std::string m_old;
  bool m_had = false;
};

// A file or folder a test reads from the source tree, returned as given. Throws naming the path
// when it is not there, so that a missing fixture fails as such and not as a reader's error
// about a file it was never given.
std::string existing_file(const std::string& path);
std::string existing_folder(const std::string& path);

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);

// Joins lines with CR LF after each, as our writers end lines.
std::string cr_lf(const std::vector<std::string>& lines);

// Services that record every message box and answer from queues set by the test.
class ScriptedServices : public Services {
 public:
  struct Message {
    std::string title, text;
    MsgIcon icon;
    MsgButtons buttons;
    std::optional<MsgResult> default_answer;  // a question's Enter
  };
  std::vector<Message> messages;
  std::deque<MsgResult> message_answers;      // empty: as a closed box
  std::deque<FileDialogResult> dialog_answers;  // empty: cancelled
  std::vector<FileDialogRequest> dialogs;
  std::deque<std::optional<std::string>> prompt_answers;
  std::vector<std::string> prompts;
  int beeps = 0;
  int events = 0;
  std::string program_folder_path = ".";

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  MsgResult question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     MsgResult default_answer) override;
  FileDialogResult file_dialog(const FileDialogRequest& request) override;
  std::optional<std::string> prompt(const std::string& title, const std::string& text, const std::string& initial) override;
  void beep() override { ++beeps; }
  void process_events() override { ++events; }
  std::string program_folder() const override { return program_folder_path; }
};

// An entity of the kind on the layer with the vertices (x, y, z).
inline Entity make_entity(std::uint8_t kind, const std::string& layer, const std::vector<std::array<double, 3>>& vertices) {
  Entity e;
  e.kind = kind;
  e.layer = layer;
  for (const auto& v : vertices) e.add_vertex(v[0], v[1], v[2]);
  return e;
}

}  // namespace quillon::test
