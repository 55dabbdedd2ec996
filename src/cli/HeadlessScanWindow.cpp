#include "cli/HeadlessScanWindow.h"

namespace quillon::cli {

void HeadlessScanWindow::SetValue(double value) {
  m_bar.Draw(m_caption, m_maximum > 0 ? value / m_maximum * 100.0 : 0.0, {});
}

}  // namespace quillon::cli
