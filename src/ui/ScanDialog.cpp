#include "ui/ScanDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
// The bar works in steps of a thousandth, since a file length does not fit its integer range.
constexpr int kSteps = 1000;
// A scan reports after every line; the bar is redrawn at most this often (milliseconds).
constexpr qint64 kPaintIntervalNs = 33'000'000;
}  // namespace

ScanDialog::ScanDialog(const QString& caption, const QString& text, QWidget* owner)
    : QDialog(owner), m_paint_throttle(kPaintIntervalNs) {
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  m_text = new QLabel(text, this);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, kSteps);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addWidget(m_bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  m_bar->setMinimumWidth(m_text->sizeHint().width() * 3 / 2);
}

ScanDialog::~ScanDialog() = default;

void ScanDialog::set_maximum(double maximum) {
  m_maximum = maximum;
  show_value(true);
}

void ScanDialog::set_value(double value) {
  m_value = value;
  show_value(false);
}

void ScanDialog::show_value(bool force) {
  if (force || m_value >= m_maximum)
    m_paint_throttle.restart();
  else if (!m_paint_throttle.due())
    return;
  const double share = m_maximum > 0 ? std::clamp(m_value / m_maximum, 0.0, 1.0) : 0.0;
  m_bar->setValue(static_cast<int>(std::lround(share * kSteps)));
}

}  // namespace quillon
