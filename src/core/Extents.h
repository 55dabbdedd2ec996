#pragma once
// A rectangle of map coordinates: what a drawing covers, or what a file's header says it covers.
#include <cmath>

namespace quillon {

struct Extents {
  // Empty: every widening replaces these.
  double min_x = HUGE_VAL, min_y = HUGE_VAL;
  double max_x = -HUGE_VAL, max_y = -HUGE_VAL;

  bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
  double width() const { return max_x - min_x; }
  double height() const { return max_y - min_y; }

  void widen(double x, double y) {
    // A coordinate that is not a number widens nothing, instead of spoiling the four bounds.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
  }
  void widen(const Extents& other) {
    if (other.empty()) return;
    widen(other.min_x, other.min_y);
    widen(other.max_x, other.max_y);
  }

  // A box a header may state and a drawing may have: finite, the right way round, and within
  // magnitudes that real coordinates reach (AutoCAD's unset extents are 1E+20 and -1E+20).
  bool plausible() const {
    constexpr double kLimit = 1e15;
    return !empty() && std::fabs(min_x) < kLimit && std::fabs(max_x) < kLimit && std::fabs(min_y) < kLimit &&
           std::fabs(max_y) < kLimit;
  }
};

}  // namespace quillon
