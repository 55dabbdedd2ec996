/*
 * Shows a run's progress and then its summary in the same window. The run pushes extents and gauge
 * values, which are stored at once but painted at a limited rate by show_figures, and polls
 * cancel() for the user's wish to stop. end_state switches the window from running to ended: the
 * buttons change, and Esc and the close box no longer ask about cancelling. set_summary and
 * offer_result add to the final view, and show_modal presents it unless stop() was called.
 */
#include "ui/ProgressDialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/RunSummaryText.h"
#include "ui/DialogParts.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"

namespace quillon {

namespace {
// The run reports after every entity; the window is redrawn at most about 30 times a second.
constexpr int kPaintInterval = 33;

QLabel* value_label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Wide enough for the longest starting text, so the window keeps its size as the figures change.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance("-9999999999999"));
  return label;
}
}  // namespace

// The three steps depend on their order: the layout and the connections use the widgets made
// first.
ProgressDialog::ProgressDialog(QtServices& services, QWidget* owner) : QDialog(owner), m_services(services) {
  setObjectName("ProgressDialog");
  setWindowTitle("Progress...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  make_widgets();
  make_layout();
  connect_signals();
}

void ProgressDialog::make_widgets() {
  // This label is the heading; end_state replaces its text with the outcome.
  static_labels[0] = detail::bold_label("Progress", this);
  gauge = new QProgressBar(this);
  gauge->setObjectName("gauge");
  gauge->setRange(0, 100);
  gauge->setValue(0);
  static_labels[1] = new QLabel("Minimum X :", this);
  min_x_label = value_label("MinX", kStartMinX, this);
  static_labels[2] = new QLabel("Maximum X :", this);
  max_x_label = value_label("MaxX", kStartMaxX, this);
  static_labels[3] = new QLabel("Minimum Y :", this);
  min_y_label = value_label("MinY", kStartMinY, this);
  static_labels[4] = new QLabel("Maximum Y :", this);
  max_y_label = value_label("MaxY", kStartMaxY, this);
  cancel_button = new QPushButton("&Cancel", this);
  cancel_button->setObjectName("cancel_button");
  // Without this, QDialog would make Cancel an automatic default button and Enter could press it
  // during the run.
  cancel_button->setAutoDefault(false);
  done_button = new QPushButton("Ok", this);
  done_button->setObjectName("done_button");
  done_button->setAutoDefault(false);
  done_button->hide();
  show_result_button = new QPushButton("Show result", this);
  show_result_button->setObjectName("show_result_button");
  show_result_button->setAutoDefault(false);
  show_result_button->hide();
  image_label = new QLabel(this);
  image_label->setObjectName("image_label");
  image_label->setPixmap(QIcon(":/quillon/quillon.png").pixmap(32, 32));
  summary_label = new QLabel(this);
  summary_label->setObjectName("summary_label");
  summary_label->setWordWrap(true);
  summary_label->hide();
}

void ProgressDialog::make_layout() {
  auto* line1 = new QFrame(this);
  line1->setObjectName("separator_line");
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);

  auto* extents = new QGridLayout;
  extents->addWidget(static_labels[1], 0, 0);
  extents->addWidget(min_x_label, 0, 1);
  extents->addWidget(static_labels[3], 0, 2);
  extents->addWidget(min_y_label, 0, 3);
  extents->addWidget(static_labels[2], 1, 0);
  extents->addWidget(max_x_label, 1, 1);
  extents->addWidget(static_labels[4], 1, 2);
  extents->addWidget(max_y_label, 1, 3);
  extents->setColumnStretch(1, 1);
  extents->setColumnStretch(3, 1);

  // Ok takes the place of Cancel at the end of the run: both sit in one cell.
  auto* buttons = new QGridLayout;
  buttons->addWidget(image_label, 0, 0);
  buttons->setColumnStretch(1, 1);
  buttons->addWidget(show_result_button, 0, 1, Qt::AlignRight);
  buttons->addWidget(cancel_button, 0, 2);
  buttons->addWidget(done_button, 0, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(static_labels[0]);
  layout->addWidget(gauge);
  layout->addLayout(extents);
  layout->addWidget(summary_label);
  layout->addWidget(line1);
  layout->addLayout(buttons);
  // The window follows its layout's size hint, so it grows by itself when the summary label is
  // shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProgressDialog::connect_signals() {
  connect(cancel_button, &QPushButton::clicked, this, &ProgressDialog::cancel_clicked);
  connect(done_button, &QPushButton::clicked, this, &ProgressDialog::done_clicked);
  connect(show_result_button, &QPushButton::clicked, this, [this] {
    // The summary closes first; the result is shown once the run has finished its files.
    QObject* context = parentWidget() ? static_cast<QObject*>(parentWidget()) : QCoreApplication::instance();
    done_clicked();
    // The zero timer waits until control is back in an event loop. Its context is the owner or the
    // application, not this dialog, so the call still happens if the dialog is deleted meanwhile;
    // the function is copied into the timer for the same reason.
    QTimer::singleShot(0, context, m_show_result);
  });
  m_late_paint.setSingleShot(true);
  m_late_paint.setInterval(kPaintInterval);
  connect(&m_late_paint, &QTimer::timeout, this, [this] { show_figures(true); });
  // Has to run before the first figures arrive, as show_figures measures the time since the last
  // paint with it.
  m_since_paint.start();
}

void ProgressDialog::set_hourglass(bool on) {
  if (on) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

// Cheap to call repeatedly: a visible window returns at once. A window the user closed is brought
// up to date first and then shown.
void ProgressDialog::show_non_modal() {
  if (isVisible()) return;
  show_figures(true);
  show();
}

void ProgressDialog::set_extents(const std::string& minX, const std::string& minY, const std::string& maxX,
                             const std::string& maxY) {
  // The order is minimum X, minimum Y, maximum X, maximum Y; the getters and show_figures index
  // the array accordingly.
  m_extents = {minX, minY, maxX, maxY};
  show_figures(false);
}

void ProgressDialog::set_gauge(float value) {
  // Clamped before rounding, so the gauge stays within its range: -3 gives 0, 49.5 gives 50 and
  // 120 gives 100.
  m_gauge = static_cast<int>(std::lround(std::clamp(static_cast<double>(value), 0.0, 100.0)));
  show_figures(false);
}

// Has to be called before end_state, which decides there whether the button appears.
void ProgressDialog::offer_result(std::function<void()> show) { m_show_result = std::move(show); }

// From here on running() is false. A cancelled run keeps the gauge where it stopped and offers no
// result; another one fills the gauge to its maximum.
void ProgressDialog::end_state(const RunOutcome& outcome) {
  m_ended = true;
  cancel_button->hide();
  if (m_show_result && !outcome.cancelled) show_result_button->show();
  done_button->show();
  done_button->setDefault(true);
  static_labels[0]->setText(QString::fromStdString(outcome_text(outcome)));
  m_gauge = outcome.cancelled ? m_gauge : gauge->maximum();
  show_figures(true);
}

void ProgressDialog::set_summary(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << QString::fromStdString(line);
  summary_label->setText(texts.join('\n'));
  // An empty list hides the label again, so it takes no room in the layout.
  summary_label->setVisible(!texts.isEmpty());
}

void ProgressDialog::show_modal() {
  if (m_stopped) {
    // Nobody waits for a summary of a run the closing program stopped.
    m_closing_itself = true;
    hide();
    m_closing_itself = false;
    return;
  }
  show_figures(true);
  // The window stays mapped and where it is; Enter and Esc reach its Ok.
  raise();
  activateWindow();
  done_button->setFocus();
  m_services.exec_dialog(*this);
}

// Only sets flags: the run sees the first through cancel(), and show_modal sees the second and
// hides the window instead of waiting for Ok.
void ProgressDialog::stop() {
  m_stopped = true;
  m_cancel = true;
}

// Limits painting without losing the last figures. After a paint at 0 ms, a call at 10 ms only
// starts the late timer, due at 43 ms; a call at 40 ms paints directly and stops that timer. If no
// further call comes, the timer paints at 43 ms.
void ProgressDialog::show_figures(bool force) {
  if (!force && m_since_paint.elapsed() < kPaintInterval) {
    if (!m_late_paint.isActive()) m_late_paint.start();
    return;
  }
  m_late_paint.stop();
  m_since_paint.restart();
  min_x_label->setText(display_text(m_extents[0]));
  min_y_label->setText(display_text(m_extents[1]));
  max_x_label->setText(display_text(m_extents[2]));
  max_y_label->setText(display_text(m_extents[3]));
  // Like the labels above, the gauge takes the stored value, so a paint shows the newest figures
  // and not those of the call that started the timer.
  gauge->setValue(m_gauge);
}

// Nothing is stopped here; the answer is stored and the run finds it at its next look at cancel().
// With No the run goes on.
void ProgressDialog::cancel_clicked() {
  m_cancel = m_services.message_box("Cancel", "Are you sure you want to cancel?", MsgIcon::Question,
                                   MsgButtons::YesNo) == MsgResult::Yes;
}

void ProgressDialog::done_clicked() {
  m_closing_itself = true;
  done(QDialog::Accepted);
  m_closing_itself = false;
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  // A close from the user during the run asks like Cancel; the window goes in every case and the
  // run shows it again at its next entity, with the figures it had.
  if (!m_closing_itself && running()) cancel_clicked();
  // A plain close would only hide the window; done() also sets the result to Rejected and ends an
  // exec() loop running on the dialog.
  event->accept();
  done(QDialog::Rejected);
}

// QDialog would answer Esc by rejecting at once, without the question. Esc is passed to the button
// that fits the state instead, while Enter goes to QDialog and presses Ok once end_state has made
// it the default.
void ProgressDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (running()) cancel_button->click();
    else done_button->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
