#pragma once
// The box around an entity's vertices, as the run's extent labels take it: each bound on its own,
// by plain comparison, so a coordinate that is not a number moves no bound and an infinite one
// does. Worked out where the entity is read, so the run's thread only merges four numbers.
#include <cmath>

#include "core/Entity.h"

namespace quillon {

struct VertexBox {
  // No vertex: every merge keeps the other side.
  double min_x = HUGE_VAL, min_y = HUGE_VAL;
  double max_x = -HUGE_VAL, max_y = -HUGE_VAL;
};

inline VertexBox vertex_box(const Entity& entity) {
  VertexBox box;
  const std::int32_t last = entity.last_vertex();
  for (std::int32_t i = 0; i <= last; ++i) {
    const double x = entity.x(i), y = entity.y(i);
    if (x < box.min_x) box.min_x = x;
    if (x > box.max_x) box.max_x = x;
    if (y < box.min_y) box.min_y = y;
    if (y > box.max_y) box.max_y = y;
  }
  return box;
}

}  // namespace quillon
