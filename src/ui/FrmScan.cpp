/*
 * Sets up the layer scan window with its titles and object names.
 */
#include "ui/FrmScan.h"

#include <QProgressBar>

namespace quillon {

FrmScan::FrmScan(QWidget* owner) : ScanDialog("Scanning...", "Scanning file for Layers...", owner) {
  setObjectName("FrmScan");
  m_bar->setObjectName("ProgressBar1");
}

}  // namespace quillon
