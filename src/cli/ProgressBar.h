#pragma once
// One line on a terminal, redrawn in place: a caption, a bar, a percentage and a detail text.
#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace quillon::cli {

class ProgressBar {
 public:
  // A disabled bar draws nothing.
  ProgressBar(std::ostream& out, bool enabled);

  bool enabled() const { return m_enabled; }
  // Redraws the line when the whole percentage changed or a tenth of a second has passed, or
  // always when forced.
  void draw(std::string_view caption, double percent, std::string_view detail, bool force = false);
  // Ends the drawn line, keeping it on the screen.
  void finish();
  // Erases the drawn line.
  void clear();

 private:
  std::ostream& m_out;
  bool m_enabled;
  bool m_drawn = false;
  int m_last_percent = -1;
  std::chrono::steady_clock::time_point m_last_draw{};
};

}  // namespace quillon::cli
