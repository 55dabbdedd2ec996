/*
 * Keeps one status line up to date by returning to its start and writing over it. draw() skips
 * redraws that would show nothing new too soon after the last; finish() and clear() act only on a
 * drawn line and reset the percentage to -1, so the next draw() is not held back.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillon::cli {

namespace {

std::size_t terminal_width() {
  winsize size{};
  // A failed query, as when standard error is no terminal, or fewer than 20 columns gives the
  // default of 80.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled) : m_out(out), m_enabled(enabled) {}

void ProgressBar::draw(std::string_view caption, double percent, std::string_view detail, bool force) {
  if (!m_enabled) return;
  const int whole = static_cast<int>(std::clamp(percent, 0.0, 100.0));
  const auto now = std::chrono::steady_clock::now();
  if (!force && whole == m_last_percent && now - m_last_draw < std::chrono::milliseconds(100)) return;
  m_last_percent = whole;
  m_last_draw = now;

  constexpr int kCells = 20;
  // Integer division rounds down: 47 percent gives 47 * 20 / 100 = 9 filled cells and 11 dashes.
  const int filled = whole * kCells / 100;
  std::string line(caption);
  line += " [";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kCells - filled), '-');
  line += "] ";
  const std::string digits = std::to_string(whole);
  line.append(3 - std::min<std::size_t>(3, digits.size()), ' ');
  line += digits + "%";
  if (!detail.empty()) {
    line += "  ";
    line += detail;
  }
  // One column stays free so that the line does not reach the terminal's edge and wrap.
  const std::size_t width = terminal_width() - 1;
  if (line.size() > width) line.resize(width);
  // \r to the line start, \x1b[K clears what an earlier, longer line left behind.
  m_out << '\r' << line << "\x1b[K" << std::flush;
  m_drawn = true;
}

void ProgressBar::finish() {
  if (!m_drawn) return;
  m_out << '\n' << std::flush;
  m_drawn = false;
  m_last_percent = -1;
}

void ProgressBar::clear() {
  if (!m_drawn) return;
  m_out << "\r\x1b[K" << std::flush;
  m_drawn = false;
  m_last_percent = -1;
}

}  // namespace quillon::cli
