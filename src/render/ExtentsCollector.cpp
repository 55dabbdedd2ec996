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
  for (std::int32_t i = 0; i <= last; ++i) m_extents.widen(entity.x(i), entity.y(i));
}

}  // namespace quillon
