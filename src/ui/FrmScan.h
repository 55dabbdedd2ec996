#pragma once
#include "ui/ScanDialog.h"

namespace quillon {

/// "Scanning...": shown while a reader scans its file for layer names.
class FrmScan : public ScanDialog {
  Q_OBJECT
 public:
  explicit FrmScan(QWidget* owner);
  QProgressBar* ProgressBar1() const { return m_bar; }
};

}  // namespace quillon
