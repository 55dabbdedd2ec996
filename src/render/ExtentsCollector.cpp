#include "render/ExtentsCollector.h"

#include <cmath>

namespace quillon {

void ExtentsCollector::widen(const Entity& entity) {
  const std::int32_t last = entity.last_vertex();
  if ((entity.kind == kind::Circle || entity.kind == kind::Arc) && last >= 0) {
    const double r = std::fabs(static_cast<double>(entity.radius));
    if (std::isfinite(r)) {
      m_extents.widen(entity.x(0) - r, entity.y(0) - r);
      m_extents.widen(entity.x(0) + r, entity.y(0) + r);
      return;
    }
  }
  Extents& e = m_extents;
  for (std::int32_t i = 0; i <= last; ++i) {
    const double x = entity.x(i), y = entity.y(i);
    // x - x is 0 for every finite number, and not for infinities or NaN, which widen nothing.
    if (x - x != 0 || y - y != 0) continue;
    if (x < e.min_x) e.min_x = x;
    if (x > e.max_x) e.max_x = x;
    if (y < e.min_y) e.min_y = y;
    if (y > e.max_y) e.max_y = y;
  }
}

}  // namespace quillon
