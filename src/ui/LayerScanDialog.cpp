/*
 * Gives the shared scan dialog its layer-scan wording and the names of its parts.
 */
#include "ui/LayerScanDialog.h"

#include <QProgressBar>

namespace quillon {

LayerScanDialog::LayerScanDialog(QWidget* owner) : ScanDialog("Scanning...", "Scanning file for Layers...", owner) {
  setObjectName("LayerScanDialog");
  m_bar->setObjectName("progress_bar");
}

}  // namespace quillon
