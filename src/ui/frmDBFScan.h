#pragma once
#include "ui/ScanDialog.h"

namespace quillon {

/// "Loading...": shown while the values of a dBASE table are loaded into the field selection.
class frmDBFScan : public ScanDialog {
  Q_OBJECT
 public:
  explicit frmDBFScan(QWidget* owner);
  QProgressBar* Progress() const { return m_bar; }
};

}  // namespace quillon
