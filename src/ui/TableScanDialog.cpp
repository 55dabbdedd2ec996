/*
 * Gives the shared scan window its database texts and names its bar for lookup.
 */
#include "ui/TableScanDialog.h"

#include <QProgressBar>

namespace quillon {

TableScanDialog::TableScanDialog(QWidget* owner) : ScanDialog("Loading...", "Loading Database...", owner) {
  setObjectName("TableScanDialog");
  m_bar->setObjectName("progress_bar");
}

}  // namespace quillon
