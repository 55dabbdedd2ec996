/*
 * Every method wraps the same call on the run's own Services in a lambda, and on_run_thread picks
 * the thread by a thread-local pointer that ReadingThreadScope sets and clears. While the pointer
 * is null the lambda runs in place; otherwise it goes through RunThreadCalls::call, and the caller
 * blocks until it has run. Pending events are passed on without that wait, and a scan window comes
 * back wrapped, so that its later steps and its closing cross to the run's thread too.
 */
#include "core/ReaderServices.h"

#include <optional>
#include <type_traits>

namespace quillon {

namespace {

// One pointer per thread: the same ReaderServices object can serve both threads at once, with no
// lock or flag to say who is calling.
thread_local RunThreadCalls* t_calls = nullptr;

// f() on the run's thread: at once on it, else through the reading thread's calls.
template <typename F>
auto on_run_thread(F&& f) -> decltype(f()) {
  RunThreadCalls* calls = t_calls;
  if (!calls) return f();
  using Result = decltype(f());
  // A void result cannot be kept in an optional, so it gets a branch of its own.
  if constexpr (std::is_void_v<Result>) {
    calls->call([&] { f(); });
  } else {
    // The lambda fills this local by reference, which holds because call returns only after the
    // task ran. If call raises, the dereference below is not reached. The optional also spares
    // Result a default constructor.
    std::optional<Result> result;
    calls->call([&] { result.emplace(f()); });
    return std::move(*result);
  }
}

// A scan window whose every step runs on the run's thread, whichever thread takes it.
class RunThreadScanWindow : public ScanWindow {
 public:
  explicit RunThreadScanWindow(std::unique_ptr<ScanWindow> window) : m_window(std::move(window)) {}
  ~RunThreadScanWindow() override {
    // Looked up when the window goes, not when it was made: the thread that destroys it decides
    // the route.
    RunThreadCalls* calls = t_calls;
    if (!calls) return;  // on the run's thread: the window closes with this
    // An exception leaving a destructor would end the program, and call raises ReadingStopped once
    // the run has stopped. The task has not run then, so m_window still owns the window and can be
    // handed over.
    try {
      calls->call([this] { m_window.reset(); });
    } catch (...) {
      calls->close_later(std::move(m_window));
    }
  }
  void set_maximum(double maximum) override { on_run_thread([&] { m_window->set_maximum(maximum); }); }
  void set_value(double value) override { on_run_thread([&] { m_window->set_value(value); }); }

 private:
  std::unique_ptr<ScanWindow> m_window;
};

}  // namespace

// Must be constructed on the reading thread itself, as it sets the pointer of the current thread.
// The destructor sets null, not the earlier value, so scopes do not nest.
ReadingThreadScope::ReadingThreadScope(RunThreadCalls& calls) { t_calls = &calls; }
ReadingThreadScope::~ReadingThreadScope() { t_calls = nullptr; }

MsgResult ReaderServices::message_box(const std::string& title, const std::string& text, MsgIcon icon,
                                      MsgButtons buttons) {
  return on_run_thread([&] { return m_services.message_box(title, text, icon, buttons); });
}

MsgResult ReaderServices::question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                                   MsgResult default_answer) {
  return on_run_thread([&] { return m_services.question(title, text, icon, buttons, default_answer); });
}

std::optional<std::string> ReaderServices::prompt(const std::string& title, const std::string& text,
                                                  const std::string& initial) {
  return on_run_thread([&] { return m_services.prompt(title, text, initial); });
}

FileDialogResult ReaderServices::file_dialog(const FileDialogRequest& request) {
  return on_run_thread([&] { return m_services.file_dialog(request); });
}

void ReaderServices::beep() {
  on_run_thread([&] { m_services.beep(); });
}

// The one call that does not wait: the run's thread gives the events their turn for every entity
// anyway, and while it waits for the reader.
void ReaderServices::process_events() {
  // Though it does not wait, events can still raise ReadingStopped, so a reader may be unwound
  // from here as well.
  if (RunThreadCalls* calls = t_calls)
    calls->events();
  else
    m_services.process_events();
}

std::unique_ptr<ScanWindow> ReaderServices::show_scan_window(ScanKind kind) {
  std::unique_ptr<ScanWindow> window = on_run_thread([&] { return m_services.show_scan_window(kind); });
  // No window stays a null pointer for the reader to test, and the wrapper can use m_window
  // unchecked.
  if (!window) return nullptr;
  return std::make_unique<RunThreadScanWindow>(std::move(window));
}

bool ReaderServices::offer_line_end_repair() const {
  return on_run_thread([&] { return m_services.offer_line_end_repair(); });
}

std::string ReaderServices::program_folder() const {
  return on_run_thread([&] { return m_services.program_folder(); });
}

std::string ReaderServices::get_setting(const std::string& app, const std::string& section, const std::string& key,
                                        const std::string& fallback) {
  return on_run_thread([&] { return m_services.get_setting(app, section, key, fallback); });
}

void ReaderServices::save_setting(const std::string& app, const std::string& section, const std::string& key,
                                  const std::string& value) {
  on_run_thread([&] { m_services.save_setting(app, section, key, value); });
}

std::vector<std::pair<std::string, std::string>> ReaderServices::get_all_settings(const std::string& app,
                                                                                  const std::string& section) {
  return on_run_thread([&] { return m_services.get_all_settings(app, section); });
}

PointEntities ReaderServices::ask_point_entities() {
  return on_run_thread([&] { return m_services.ask_point_entities(); });
}

int ReaderServices::ask_shape_type() {
  return on_run_thread([&] { return m_services.ask_shape_type(); });
}

void ReaderServices::choose_attribute_fields(FieldSelection& selection) {
  // The reader's own selection is changed from the run's thread; the reading thread is blocked in
  // call meanwhile, so the two do not touch it together.
  on_run_thread([&] { m_services.choose_attribute_fields(selection); });
}

GisOutputChoice ReaderServices::ask_gis_output() {
  return on_run_thread([&] { return m_services.ask_gis_output(); });
}

std::vector<std::string> ReaderServices::choose_gis_layers(const std::vector<std::string>& available) {
  return on_run_thread([&] { return m_services.choose_gis_layers(available); });
}

TownshipRangeFields ReaderServices::choose_township_range_fields(const std::vector<std::string>& field_names) {
  return on_run_thread([&] { return m_services.choose_township_range_fields(field_names); });
}

}  // namespace quillon
