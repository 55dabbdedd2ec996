#pragma once
#include "ui/ScanDialog.h"

namespace quillon {

/// "Scanning...": shown while a reader scans its file for layer names.
class LayerScanDialog : public ScanDialog {
  Q_OBJECT
 public:
  explicit LayerScanDialog(QWidget* owner);
  QProgressBar* progress_bar() const { return m_bar; }
};

}  // namespace quillon
