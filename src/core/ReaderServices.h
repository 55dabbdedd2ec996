#pragma once
// ReaderServices: the Services a run's reader is made with. On the run's thread it is the run's
// own Services. On a thread that reads ahead for the run (PipelinedReader) every call goes to the
// run's thread instead, which the window front end needs (its windows live there), and the
// reading thread waits for the answer: a question stands where it stands in the file, after
// every entity read before it was written.
#include <exception>
#include <functional>
#include <memory>

#include "core/Services.h"

namespace quillon {

// What a reading thread asks of the run's thread.
class RunThreadCalls {
 public:
  // Runs task on the run's thread once every entity read before was written, and waits for it;
  // raises what task raised, or ReadingStopped once the run stopped reading.
  virtual void call(const std::function<void()>& task) = 0;
  // The reader's turn for pending events. The run's thread takes it while it waits for entities;
  // the reader does not wait for it. ReadingStopped once the run stopped reading.
  virtual void events() = 0;
  // A scan window the reader let go after the run stopped reading: closed on the run's thread.
  virtual void close_later(std::unique_ptr<ScanWindow> window) = 0;

 protected:
  ~RunThreadCalls() = default;
};

// Raised on a reading thread from a call to Services once the run stopped reading: the reader
// unwinds with its entity unfinished, and the thread ends.
class ReadingStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "reading stopped"; }
};

// The calls of the thread it lives on: while it lives, ReaderServices called on this thread goes
// through them.
class ReadingThreadScope {
 public:
  explicit ReadingThreadScope(RunThreadCalls& calls);
  ~ReadingThreadScope();
  ReadingThreadScope(const ReadingThreadScope&) = delete;
  ReadingThreadScope& operator=(const ReadingThreadScope&) = delete;
};

class ReaderServices : public Services {
 public:
  explicit ReaderServices(Services& services) : m_services(services) {}

  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  MsgResult question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                     MsgResult default_answer) override;
  std::optional<std::string> prompt(const std::string& title, const std::string& text,
                                    const std::string& initial = {}) override;
  FileDialogResult file_dialog(const FileDialogRequest& request) override;
  void beep() override;
  void process_events() override;
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override;
  bool offer_line_end_repair() const override;
  std::string program_folder() const override;
  std::string get_setting(const std::string& app, const std::string& section, const std::string& key,
                          const std::string& fallback = {}) override;
  void save_setting(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& value) override;
  std::vector<std::pair<std::string, std::string>> get_all_settings(const std::string& app,
                                                                    const std::string& section) override;
  PointEntities ask_point_entities() override;
  int ask_shape_type() override;
  void choose_attribute_fields(FieldSelection& selection) override;
  GisOutputChoice ask_gis_output() override;
  std::vector<std::string> choose_gis_layers(const std::vector<std::string>& available) override;
  TownshipRangeFields choose_township_range_fields(const std::vector<std::string>& field_names) override;

 private:
  Services& m_services;
};

}  // namespace quillon
