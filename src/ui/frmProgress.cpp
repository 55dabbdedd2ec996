/*
 * Shows a run's progress and turns into its closing summary. The setters store extents and gauge
 * in members, and show_figures copies them to the widgets, at once or through a short timer.
 * Cancelling only sets m_cancel, which the run reads through Cancel(); nothing here stops the run.
 * EndState switches the window from running to ended, which swaps the buttons and ends the
 * question asked on closing.
 */
#include "ui/frmProgress.h"

#include <QCloseEvent>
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

frmProgress::frmProgress(QtServices& services, QWidget* owner) : QDialog(owner), m_services(services) {
  setObjectName("frmProgress");
  setWindowTitle("Progress...");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  Static[0] = detail::BoldLabel("Progress", this);
  Gauge = new QProgressBar(this);
  Gauge->setObjectName("Gauge");
  // SetGauge clamps to this same range, and EndState takes its full value from the maximum.
  Gauge->setRange(0, 100);
  Gauge->setValue(0);
  Static[1] = new QLabel("Minimum X :", this);
  MinXLabel = value_label("MinX", kStartMinX, this);
  Static[2] = new QLabel("Maximum X :", this);
  MaxXLabel = value_label("MaxX", kStartMaxX, this);
  Static[3] = new QLabel("Minimum Y :", this);
  MinYLabel = value_label("MinY", kStartMinY, this);
  Static[4] = new QLabel("Maximum Y :", this);
  MaxYLabel = value_label("MaxY", kStartMaxY, this);
  cmdCancel = new QPushButton("&Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setAutoDefault(false);
  cmdDone = new QPushButton("Ok", this);
  cmdDone->setObjectName("cmdDone");
  cmdDone->setAutoDefault(false);
  cmdDone->hide();
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(QIcon(":/quillon/quillon.png").pixmap(32, 32));
  auto* line1 = new QFrame(this);
  line1->setObjectName("Line1");
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);

  auto* extents = new QGridLayout;
  extents->addWidget(Static[1], 0, 0);
  extents->addWidget(MinXLabel, 0, 1);
  extents->addWidget(Static[3], 0, 2);
  extents->addWidget(MinYLabel, 0, 3);
  extents->addWidget(Static[2], 1, 0);
  extents->addWidget(MaxXLabel, 1, 1);
  extents->addWidget(Static[4], 1, 2);
  extents->addWidget(MaxYLabel, 1, 3);
  extents->setColumnStretch(1, 1);
  extents->setColumnStretch(3, 1);

  // Ok takes the place of Cancel at the end of the run: both sit in one cell.
  auto* buttons = new QGridLayout;
  buttons->addWidget(Image1, 0, 0);
  buttons->setColumnStretch(1, 1);
  buttons->addWidget(cmdCancel, 0, 2);
  buttons->addWidget(cmdDone, 0, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Static[0]);
  layout->addWidget(Gauge);
  layout->addLayout(extents);
  layout->addWidget(line1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdCancel, &QPushButton::clicked, this, &frmProgress::cmdCancel_Click);
  connect(cmdDone, &QPushButton::clicked, this, &frmProgress::cmdDone_Click);
  // One pending paint at a time is enough, because it shows whatever the members hold when it
  // fires.
  m_late_paint.setSingleShot(true);
  m_late_paint.setInterval(kPaintInterval);
  connect(&m_late_paint, &QTimer::timeout, this, [this] { show_figures(true); });
  // Started here because show_figures reads elapsed(), which has no defined value on a timer that
  // never ran.
  m_since_paint.start();
}

void frmProgress::SetHourglass(bool on) {
  if (on) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

// Does nothing while the window is visible, so it can be called repeatedly. After a user's close
// it brings the window back with current figures.
void frmProgress::ShowNonModal() {
  if (isVisible()) return;
  show_figures(true);
  show();
}

void frmProgress::SetExtents(const std::string& minX, const std::string& minY, const std::string& maxX,
                             const std::string& maxY) {
  // The order minX, minY, maxX, maxY is relied on by the getters and by show_figures. The getters
  // return the stored text even if it is not yet painted.
  m_extents = {minX, minY, maxX, maxY};
  show_figures(false);
}

void frmProgress::SetGauge(float value) {
  // Limits first, then rounds to the nearest whole: 33.4 gives 33, 99.6 gives 100 and 120 gives
  // 100.
  m_gauge = static_cast<int>(std::lround(std::clamp(static_cast<double>(value), 0.0, 100.0)));
  show_figures(false);
}

// From here on running() is false, so Esc presses Ok and closing asks nothing. The final paint is
// forced so that a full gauge and the last extents are shown at once.
void frmProgress::EndState() {
  m_ended = true;
  cmdCancel->hide();
  cmdDone->show();
  cmdDone->setDefault(true);
  m_gauge = Gauge->maximum();
  show_figures(true);
}

void frmProgress::Hide() {
  // Writes out figures still held back and stops the timer, so no late paint follows.
  show_figures(true);
  m_closing_itself = true;
  hide();
  m_closing_itself = false;
}

void frmProgress::ShowModal() {
  show_figures(true);
  m_services.ExecDialog(*this);
}

// Limits repainting without losing the last values. After a paint at 0 ms, a call at 10 ms starts
// the timer for about 43 ms and one at 20 ms only leaves newer values for it. A call at 40 ms is
// past the interval, so it paints directly and stops the timer.
void frmProgress::show_figures(bool force) {
  if (!force && m_since_paint.elapsed() < kPaintInterval) {
    if (!m_late_paint.isActive()) m_late_paint.start();
    return;
  }
  m_late_paint.stop();
  m_since_paint.restart();
  MinXLabel->setText(DisplayText(m_extents[0]));
  MinYLabel->setText(DisplayText(m_extents[1]));
  MaxXLabel->setText(DisplayText(m_extents[2]));
  MaxYLabel->setText(DisplayText(m_extents[3]));
  Gauge->setValue(m_gauge);
}

// The answer overwrites the flag, so No after an earlier Yes withdraws the cancellation if the run
// has not read it yet.
void frmProgress::cmdCancel_Click() {
  m_cancel = m_services.MessageBox("Cancel", "Are you sure you want to cancel?", MsgIcon::Question,
                                   MsgButtons::YesNo) == MsgResult::Yes;
}

void frmProgress::cmdDone_Click() {
  // Tells closeEvent that any close event raised by done() comes from the code and needs no
  // question.
  m_closing_itself = true;
  done(QDialog::Accepted);
  m_closing_itself = false;
}

void frmProgress::closeEvent(QCloseEvent* event) {
  // A close from the user during the run asks like Cancel; the window goes in every case and the
  // run shows it again at its next entity, with the figures it had.
  if (!m_closing_itself && running()) cmdCancel_Click();
  event->accept();
  // Hides the dialog and ends a modal loop started by ShowModal.
  done(QDialog::Rejected);
}

// Sends Esc through the visible button. QDialog's own handling would reject the dialog without
// asking about the run.
void frmProgress::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (running()) cmdCancel->click();
    else cmdDone->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quillon
