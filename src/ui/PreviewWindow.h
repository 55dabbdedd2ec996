#pragma once
// PreviewWindow, "Preview": a map read on a worker thread with a progress bar and Cancel, then
// shown to zoom (wheel, +/-), pan (drag), fit (Home) and switch layers on and off.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "core/FormatRegistry.h"
#include "ui/PreviewWorker.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

namespace quillon {

class MapCanvas;

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  // Starts reading the input at once.
  PreviewWindow(const FormatRegistry& formats, PreviewRequest request, QWidget* parent = nullptr);
  // Stops the worker.
  ~PreviewWindow() override;

  MapCanvas* canvas;
  QListWidget* layer_list;
  QProgressBar* progress;
  QLabel* status_label;
  QPushButton* cancel_button;
  QPushButton* zoom_in_button;
  QPushButton* zoom_out_button;
  QPushButton* fit_button;

  bool reading() const;
  // After the reading: the error that stopped it, empty when none did.
  const std::string& error() const { return m_error; }
  bool cancelled() const { return m_cancelled; }

  // Cancel: stops the reading at the next entity.
  void cancel();

 signals:
  void reading_finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void poll_progress();
  void worker_finished();
  void layer_changed(QListWidgetItem* item);

  std::unique_ptr<PreviewWorker> m_worker;
  QTimer m_poll;
  std::string m_error;
  bool m_cancelled = false;
};

}  // namespace quillon
