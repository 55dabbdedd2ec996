/*
 * Runs a PreviewWorker beside the window and turns its result into a map with a list of layers.
 * The constructor builds the widgets, then starts a poll timer and the thread; the timer copies
 * pass and percentage to the screen until the thread's finished signal arrives. worker_finished
 * then collects the error, the cancelled flag or the recording, and on success fills the list and
 * hands the recording to the canvas. The worker's plain results are read only after the thread has
 * ended.
 */
#include "ui/PreviewWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/EntityPainter.h"
#include "ui/MapCanvas.h"
#include "ui/TextDisplay.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
// Short enough for the bar to move smoothly, while the worker never has to signal each entity to
// this thread.
constexpr int kPollInterval = 50;  // ms between looks at the worker's progress

// Starts disabled, since there is nothing to zoom before a recording arrives; worker_finished
// enables the buttons on success only.
QPushButton* tool_button(const QString& text, const char* name, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAutoDefault(false);
  button->setEnabled(false);
  return button;
}

// A bar 14 wide and 4 high in a 16 by 16 transparent icon: one pixel stays free left and right,
// six above and below.
QIcon colour_swatch(std::int32_t rgb) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.fillRect(QRect(1, 6, 14, 4), entity_colour(rgb));
  return QIcon(pixmap);
}
}  // namespace

PreviewWindow::PreviewWindow(const FormatRegistry& formats, PreviewRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("PreviewWindow");
  const std::string shown_path = request.inputs.selected_files.size() > 2
                                     ? add_backslash(request.inputs.selected_files.front()) + "..."
                                     : request.inputs.input_path;
  setWindowTitle("Preview - " + path_text(file_name_part(shown_path)));

  canvas = new MapCanvas(this);
  layer_list = new QListWidget(this);
  layer_list->setObjectName("layer_list");
  layer_list->setMaximumWidth(220);
  progress = new QProgressBar(this);
  progress->setObjectName("progress");
  progress->setRange(0, 100);
  status_label = new QLabel("Measuring...", this);
  status_label->setObjectName("status_label");
  cancel_button = new QPushButton("&Cancel", this);
  cancel_button->setObjectName("cancel_button");
  cancel_button->setAutoDefault(false);
  zoom_in_button = tool_button("+", "zoom_in_button", "Zoom in (+, wheel)", this);
  zoom_out_button = tool_button(QString(QChar(0x2212)), "zoom_out_button", "Zoom out (-, wheel)", this);
  fit_button = tool_button("Fit", "fit_button", "The whole map (Home)", this);

  auto* top = new QHBoxLayout;
  top->addWidget(status_label);
  top->addWidget(progress, 1);
  top->addWidget(cancel_button);
  top->addSpacing(12);
  top->addWidget(zoom_in_button);
  top->addWidget(zoom_out_button);
  top->addWidget(fit_button);
  auto* middle = new QHBoxLayout;
  middle->addWidget(canvas, 1);
  middle->addWidget(layer_list);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  resize(1000, 720);

  connect(cancel_button, &QPushButton::clicked, this, &PreviewWindow::cancel);
  connect(zoom_in_button, &QPushButton::clicked, canvas, &MapCanvas::zoom_in);
  connect(zoom_out_button, &QPushButton::clicked, canvas, &MapCanvas::zoom_out);
  connect(fit_button, &QPushButton::clicked, canvas, &MapCanvas::fit);
  connect(layer_list, &QListWidget::itemChanged, this, &PreviewWindow::layer_changed);

  // The request is moved away here, so the title above has to be made from it first.
  m_worker = std::make_unique<PreviewWorker>(formats, std::move(request));
  // The signal comes from the worker's thread while this window lives in the interface thread, so
  // Qt queues the call and worker_finished may touch widgets. It is connected before start() so
  // that even a very short reading is reported.
  connect(m_worker.get(), &QThread::finished, this, &PreviewWindow::worker_finished);
  m_poll.setInterval(kPollInterval);
  connect(&m_poll, &QTimer::timeout, this, &PreviewWindow::poll_progress);
  m_poll.start();
  m_worker->start();
}

// The connection goes first, so that no finished signal reaches a window being destroyed. cancel()
// has to precede wait(), or the wait would last for the rest of the reading.
PreviewWindow::~PreviewWindow() {
  if (m_worker) {
    disconnect(m_worker.get(), nullptr, this, nullptr);
    m_worker->cancel();
    m_worker->wait();
  }
}

bool PreviewWindow::reading() const { return m_worker && !m_worker->isFinished(); }

void PreviewWindow::cancel() {
  // Once the thread has finished, a late Cancel must not overwrite the final status text.
  if (!reading()) return;
  m_worker->cancel();
  status_label->setText("Cancelling...");
  cancel_button->setEnabled(false);
}

void PreviewWindow::poll_progress() {
  if (!reading()) return;
  // A requested cancel outranks the pass, otherwise the next poll would replace "Cancelling..."
  // with "Reading...".
  status_label->setText(m_worker->cancel_asked() ? "Cancelling..." : m_worker->pass() == 0 ? "Measuring..." : "Reading...");
  progress->setValue(m_worker->percent());
}

void PreviewWindow::worker_finished() {
  m_poll.stop();
  // The finished signal is sent shortly before the thread is really gone; wait() closes that gap
  // before the results are read.
  m_worker->wait();
  m_error = m_worker->error();
  m_cancelled = m_worker->cancelled();
  std::shared_ptr<const MapRecording> recording(m_worker->take_recording());
  progress->hide();
  cancel_button->hide();
  if (!m_error.empty()) {
    status_label->setText(display_text(m_error));
  } else if (m_cancelled || !recording) {
    status_label->setText("Cancelled");
  } else {
    QString text = QString::number(recording->entities()) + " entities";
    if (recording->left_out() > 0) text += ", " + QString::number(recording->left_out()) + " left out (too many to keep)";
    status_label->setText(text);
    // Setting flags and check state on an item already in the list emits itemChanged, which would
    // call layer_changed for a canvas that has no recording yet.
    const QSignalBlocker quiet(layer_list);
    // Rows are added in the order of the recording's layers, because layer_changed uses the row as
    // the layer's index. Sorting the list would switch the wrong layers.
    for (const LayerEntry& layer : recording->layers().entries()) {
      auto* item = new QListWidgetItem(colour_swatch(layer.rgb), display_text(layer.name.empty() ? "(no layer)" : layer.name),
                                       layer_list);
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      item->setCheckState(Qt::Checked);
    }
    canvas->set_recording(recording);
    for (QPushButton* b : {zoom_in_button, zoom_out_button, fit_button}) b->setEnabled(true);
    canvas->setFocus();
  }
  emit reading_finished();
}

void PreviewWindow::layer_changed(QListWidgetItem* item) {
  canvas->set_layer_shown(layer_list->row(item), item->checkState() == Qt::Checked);
}

// A finished signal already queued can still run worker_finished after the close, as long as the
// window object exists. After a completed reading, cancel() and wait() have no effect.
void PreviewWindow::closeEvent(QCloseEvent* event) {
  // The worker stops at its next entity; the window does not wait for the file's end.
  if (m_worker) {
    m_worker->cancel();
    m_worker->wait();
  }
  event->accept();
}

}  // namespace quillon
