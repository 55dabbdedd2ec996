#include "cli/HeadlessProgressWindow.h"

namespace quillon::cli {

std::string HeadlessProgressWindow::extents_text() const {
  return "x " + MinX() + ".." + MaxX() + " y " + MinY() + ".." + MaxY();
}

void HeadlessProgressWindow::SetGauge(float value) {
  if (m_bar.enabled()) m_bar.Draw("Converting", value, extents_text());
}

void HeadlessProgressWindow::EndState() {
  // The summary that follows gives the final figures; the bar makes room for it.
  if (m_shown) m_bar.Clear();
}

}  // namespace quillon::cli
