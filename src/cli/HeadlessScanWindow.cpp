/*
 * Draws a scan's progress as a percentage: 30 of 120 gives 25, and a maximum of 0 gives 0.
 */
#include "cli/HeadlessScanWindow.h"

namespace quillon::cli {

void HeadlessScanWindow::set_value(double value) {
  m_bar.draw(m_caption, m_maximum > 0 ? value / m_maximum * 100.0 : 0.0, {});
}

}  // namespace quillon::cli
