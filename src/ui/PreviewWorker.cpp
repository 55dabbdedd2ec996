/*
 * Reads the input on the worker thread in up to three passes and leaves either a recording, an
 * error text or the cancelled flag. The first pass finds the extents, the second records the
 * drawing, and a third records it again when the stated extents do not fit the entities. Local
 * classes stand in for the platform, the progress window and the run's hooks; they share the
 * worker's atomics for percentage and Cancel. Cancel arrives either as an exception from
 * process_events or as a flag in the run's summary, and run() turns both into m_cancelled.
 */
#include "ui/PreviewWorker.h"

#include <cmath>

#include "core/CodeTables.h"
#include "core/FieldSelection.h"
#include "formats/shp/MultipleShapefileSteps.h"
#include "render/MapRenderer.h"
#include "render/RunEntitySource.h"
#include "settings/StoredSettingsServices.h"
#include "util/Error.h"

namespace quillon {

namespace {

// Thrown from the worker's pending-events call once Cancel was asked.
struct PreviewCancelled {};

// The platform of the worker thread: every question answered by its default, every message kept
// for the window, bare line feeds read as they are, and Cancel honoured wherever the engine lets
// the platform in.
class WorkerServices : public StoredSettingsServices {
 public:
  // The cancel flag and the message list are held by reference; they are members of the
  // PreviewWorker, which outlives these services.
  WorkerServices(const PreviewRequest& request, const std::atomic<bool>& cancel, std::vector<std::string>& messages)
      : StoredSettingsServices(request.settings_folder),
        m_program_folder(request.program_folder),
        m_cancel(cancel),
        m_messages(messages) {}

  // The text is kept before the default answer is given, because run() shows the last message as
  // the error when the checks fail.
  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    m_messages.push_back(title + ": " + text);
    return Services::message_box(title, text, icon, buttons);
  }
  void process_events() override {
    // PreviewCancelled has no base class, so a handler for std::exception on the way up does not
    // catch it. Relaxed order is enough because the flag announces no other data.
    if (m_cancel.load(std::memory_order_relaxed)) throw PreviewCancelled{};
  }
  bool offer_line_end_repair() const override { return false; }
  std::string program_folder() const override {
    return m_program_folder.empty() ? Services::program_folder() : m_program_folder;
  }

 private:
  std::string m_program_folder;
  const std::atomic<bool>& m_cancel;
  std::vector<std::string>& m_messages;
};

class WorkerProgress : public LabelProgressWindow {
 public:
  WorkerProgress(std::atomic<int>& percent, const std::atomic<bool>& cancel) : m_percent(percent), m_cancel(cancel) {}
  void set_gauge(float value) override {
    // Converting NaN or infinity to int is undefined, so such a value becomes 0. Others are cut,
    // not rounded: 99.9 shows as 99.
    m_percent.store(std::isfinite(value) ? static_cast<int>(value) : 0, std::memory_order_relaxed);
  }
  bool cancel() const override { return m_cancel.load(std::memory_order_relaxed); }

 private:
  std::atomic<int>& m_percent;
  const std::atomic<bool>& m_cancel;
};

class WorkerHooks : public RunHooks {
 public:
  WorkerHooks(WorkerServices& services, std::atomic<int>& percent, const std::atomic<bool>& cancel,
              const std::vector<std::string>& selected_files)
      : m_percent(percent), m_cancel(cancel), m_code_tables(services), m_multiple(m_selection, services) {
    // One selected file is read through the input path alone; the list matters from two files on.
    if (selected_files.size() > 1) m_multiple.set_selected_files(selected_files);
  }
  std::unique_ptr<ProgressWindow> create_progress_window() override {
    return std::make_unique<WorkerProgress>(m_percent, m_cancel);
  }
  CodeAssignment* CodeTables() override { return &m_code_tables; }
  void multiple_prepare(Reader& reader) override { m_multiple.prepare(reader); }
  void multiple_start_file(Reader& reader) override { m_multiple.start_file(reader); }
  bool multiple_advance(Reader& reader, int file_index, std::string& input_path) override {
    return m_multiple.advance(reader, file_index, input_path);
  }
  void close_field_dialog() override { m_selection.reset(); }

 private:
  std::atomic<int>& m_percent;
  const std::atomic<bool>& m_cancel;
  quillon::CodeTables m_code_tables;
  // Has to stay declared before m_multiple, whose constructor receives it.
  FieldSelection m_selection;
  MultipleShapefileSteps m_multiple;
};

std::string error_text(const QuillonError& e) {
  std::string text = e.number() ? "Error " + std::to_string(e.number()) + ": " + e.description() : e.description();
  if (!e.where().file.empty()) text += "\nFile: " + e.where().file;
  if (e.where().line > 0) text += "\nLine: " + std::to_string(e.where().line);
  if (e.where().record >= 0) text += "\nRecord: " + std::to_string(e.where().record);
  return text;
}

}  // namespace

PreviewWorker::PreviewWorker(const FormatRegistry& formats, PreviewRequest request, QObject* parent)
    : QThread(parent), m_formats(formats), m_request(std::move(request)) {}

// run() uses the members, so the thread has to end before they are destroyed; Qt also aborts the
// program when a running QThread is destroyed.
PreviewWorker::~PreviewWorker() {
  cancel();
  wait();
}

void PreviewWorker::run() {
  try {
    // Services, hooks and source are built in this order because each is passed to the next; they
    // are destroyed in reverse.
    WorkerServices services(m_request, m_cancel, m_messages);
    WorkerHooks hooks(services, m_percent, m_cancel, m_request.inputs.selected_files);
    RunEntitySource source(m_formats, services, hooks, m_request.inputs);
    // Called from the worker thread, hence atomics only. The percentage returns to 0 so that a new
    // pass does not begin with the old one's figure.
    source.on_pass = [this](EntitySource::Pass pass) {
      m_pass.store(pass == EntitySource::Pass::Extents ? 0 : 1);
      m_percent.store(0);
    };
    const MapExtents extents = MapRenderer::find_extents(source);
    if (!extents.found) {
      m_cancelled = extents.summary.cancelled;
      if (!extents.summary.checks_passed) m_error = m_messages.empty() ? "The input could not be read" : m_messages.back();
      return;
    }
    auto recording = std::make_unique<MapRecording>(extents.extents);
    RunSummary summary = source.run(*recording, EntitySource::Pass::Drawing);
    // A stale header: recorded again with the detail the entities' own extents call for.
    if (extents.stated && summary.checks_passed && !summary.cancelled &&
        stated_extents_misfit(extents.extents, recording->seen())) {
      // Copied out, because the assignment below destroys the recording that saw these extents.
      const Extents seen = recording->seen();
      recording = std::make_unique<MapRecording>(seen);
      summary = source.run(*recording, EntitySource::Pass::Drawing);
    }
    m_cancelled = summary.cancelled;
    if (!summary.checks_passed) {
      m_error = m_messages.empty() ? "The input could not be read" : m_messages.back();
      return;
    }
    // A cancelled run's partial recording is dropped here, so take_recording() never hands out
    // half a map.
    if (!m_cancelled) m_recording = std::move(recording);
  } catch (const PreviewCancelled&) {
    m_cancelled = true;
  } catch (const QuillonError& e) {
    // An error raised after Cancel was asked counts as the cancel, so the user sees no error for a
    // reading they stopped.
    if (m_cancel.load()) m_cancelled = true;
    else m_error = error_text(e);
  } catch (const std::exception& e) {
    if (m_cancel.load()) m_cancelled = true;
    else m_error = e.what();
  }
}

}  // namespace quillon
