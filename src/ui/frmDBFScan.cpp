/*
 * Sets the caption, text and object names of a database scan window.
 */
#include "ui/frmDBFScan.h"

#include <QProgressBar>

namespace quillon {

frmDBFScan::frmDBFScan(QWidget* owner) : ScanDialog("Loading...", "Loading Database...", owner) {
  setObjectName("frmDBFScan");
  m_bar->setObjectName("Progress");
}

}  // namespace quillon
