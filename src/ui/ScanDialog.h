#pragma once
// A small window with a caption, a line of text and a progress bar, shown while a file or a table
// is scanned; closed when destroyed. LayerScanDialog and TableScanDialog are its two faces.
#include <QDialog>

#include "core/Services.h"
#include "ui/CallThrottle.h"

class QLabel;
class QProgressBar;

namespace quillon {

class ScanDialog : public QDialog, public ScanWindow {
  Q_OBJECT
 public:
  ScanDialog(const QString& caption, const QString& text, QWidget* owner);
  ~ScanDialog() override;

  void set_maximum(double maximum) override;
  void set_value(double value) override;

 protected:
  QLabel* m_text;
  QProgressBar* m_bar;

 private:
  void show_value(bool force);

  double m_maximum = 100;
  double m_value = 0;
  CallThrottle m_paint_throttle;
};

}  // namespace quillon
