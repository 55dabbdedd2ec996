/*
 * Vertices live in three parallel sequences that may differ in length, and a loop over vertices
 * runs to the last complete (x, y) pair, with a missing z read as 0. Every path that stores a z
 * rounds it through float first. One record is filled, emptied by clear() and filled again, so the
 * fields clear() leaves alone pass from one entity to the next.
 */
#include "core/Entity.h"

#include "util/Error.h"

namespace quillon {

void Entity::set_elsewhere(std::vector<double>& v, std::int32_t i, double value) {
  if (i < 0) raise_error(err::SubscriptOutOfRange, "Entity", {}, "vertex " + std::to_string(i));
  const auto index = static_cast<std::size_t>(i);
  // A gap is filled with zeros: with 2 elements and i = 5 the size becomes 6, and elements 2 to 4
  // read 0.
  if (index >= v.size()) v.resize(index + 1, 0.0);
  v[index] = value;
}

void Entity::add_vertex(double sX, double sY, double sZ) {
  m_x.push_back(sX);
  m_y.push_back(sY);
  m_z.push_back(static_cast<double>(static_cast<float>(sZ)));
}

void Entity::remove_last_vertex() {
  // A sequence's only element stays, so this never empties one.
  for (auto* v : {&m_x, &m_y, &m_z})
    if (v->size() > 1) v->pop_back();
}

void Entity::reset_to_centroid() {
  // The box starts at 99,999,999, not 1e8: a vertex beyond it never takes part on that side.
  double minX = 99999999, minY = 99999999, maxX = -99999999, maxY = -99999999;
  float minZ = 99999999.0f, maxZ = -99999999.0f;
  const std::int32_t last = last_vertex();
  for (std::int32_t i = 0; i <= last; ++i) {
    const double vx = x(i), vy = y(i);
    const float vz = z(i);
    if (vx == 0 && vy == 0 && vz == 0) continue;
    if (vx > maxX) maxX = vx;
    if (vx < minX) minX = vx;
    if (vy > maxY) maxY = vy;
    if (vy < minY) minY = vy;
    if (vz > maxZ) maxZ = vz;
    if (vz < minZ) minZ = vz;
  }
  // The box must be finished first, as this empties the vertices. Kind becomes 0 too, leaving a
  // single point: (10, 20, 0) and (30, 40, 0) give (20, 30, 0).
  clear();
  // With no vertex taking part the untouched box gives (0, 0, 0).
  add_vertex((minX + maxX) / 2, (minY + maxY) / 2, (static_cast<double>(minZ) + maxZ) / 2);
}

void Entity::clear() {
  m_x.clear();
  m_y.clear();
  m_z.clear();
  kind = 0;
  colour_index = 0;
  start_angle = 0;
  end_angle = 0;
  text_angle = 0;
  text_size = 0;
  closed = 0;
}

void Entity::copy_kept_fields(const Entity& other) {
  radius = other.radius;
  layer = other.layer;
  line_style = other.line_style;
  text = other.text;
  justification = other.justification;
  text_units = other.text_units;
  code = other.code;
  rgb = other.rgb;
}

void Entity::reserve(std::size_t vertices) {
  m_x.reserve(vertices);
  m_y.reserve(vertices);
  m_z.reserve(vertices);
}

void widen_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x, double& max_y,
                  double& max_z) {
  const std::int32_t last = entity.last_vertex();
  for (std::int32_t i = 0; i <= last; ++i) {
    const double x = entity.x(i), y = entity.y(i);
    const float z = entity.z(i);
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
    // The bound is narrowed as well, so a z equal to it at float precision does not replace it.
    if (z < static_cast<float>(min_z)) min_z = z;
    if (z > static_cast<float>(max_z)) max_z = z;
  }
}

}  // namespace quillon
