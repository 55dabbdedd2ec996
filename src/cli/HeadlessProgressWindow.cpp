#include "cli/HeadlessProgressWindow.h"

namespace quillon::cli {

std::string HeadlessProgressWindow::extents_text() const {
  return "x " + min_x() + ".." + max_x() + " y " + min_y() + ".." + max_y();
}

void HeadlessProgressWindow::set_gauge(float value) {
  if (m_bar.enabled()) m_bar.draw("Converting", value, extents_text());
}

void HeadlessProgressWindow::end_state(const RunOutcome&) {
  // The summary that follows gives the final figures; the bar makes room for it.
  if (m_shown) m_bar.clear();
}

}  // namespace quillon::cli
