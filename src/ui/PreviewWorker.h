#pragma once
// PreviewWorker: reads an input on a thread of its own into a MapRecording, the picture the
// preview window redraws from. Nothing on this thread shows a window: the questions a reader asks
// get their defaults, and Cancel stops it at the next entity or line.
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "core/FormatRegistry.h"
#include "render/MapRecording.h"

namespace quillon {

struct PreviewRequest {
  RunInputs inputs;            // the input path and format (and a multiple-Shapefile selection)
  std::string program_folder;  // where the tables beside the program are
  std::string settings_folder; // empty: the user's configuration folder
};

class PreviewWorker : public QThread {
  Q_OBJECT
 public:
  PreviewWorker(const FormatRegistry& formats, PreviewRequest request, QObject* parent = nullptr);
  // Stops the reading and waits for the thread.
  ~PreviewWorker() override;

  // Asks the reading to stop; it does at the next entity, or the next line of a layer scan.
  void cancel() { m_cancel.store(true); }
  bool cancel_asked() const { return m_cancel.load(); }

  // While running: 0 measuring the extents, 1 drawing; and the share of the pass done, 0 to 100.
  int pass() const { return m_pass.load(); }
  int percent() const { return m_percent.load(); }

  // After the thread finished.
  bool cancelled() const { return m_cancelled; }
  const std::string& error() const { return m_error; }  // empty when the reading succeeded
  const std::vector<std::string>& messages() const { return m_messages; }
  // The recording; null when the reading failed or was cancelled.
  std::unique_ptr<MapRecording> take_recording() { return std::move(m_recording); }

 protected:
  void run() override;

 private:
  const FormatRegistry& m_formats;
  PreviewRequest m_request;
  std::atomic<bool> m_cancel{false};
  std::atomic<int> m_pass{0};
  std::atomic<int> m_percent{0};
  bool m_cancelled = false;
  std::string m_error;
  std::vector<std::string> m_messages;
  std::unique_ptr<MapRecording> m_recording;
};

}  // namespace quillon
