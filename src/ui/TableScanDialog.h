#pragma once
#include "ui/ScanDialog.h"

namespace quillon {

/// "Loading...": shown while the values of a dBASE table are loaded into the field selection.
class TableScanDialog : public ScanDialog {
  Q_OBJECT
 public:
  explicit TableScanDialog(QWidget* owner);
  QProgressBar* progress() const { return m_bar; }
};

}  // namespace quillon
