#include "core/Entity.h"

#include "util/Error.h"

namespace quillon {

void tEntity::set(std::vector<double>& v, std::int32_t i, double value) {
  if (i < 0) RaiseError(err::SubscriptOutOfRange);
  const auto index = static_cast<std::size_t>(i);
  // Readers append one vertex after the other: the common case needs no zero filling.
  if (index == v.size()) {
    v.push_back(value);
    return;
  }
  if (index > v.size()) v.resize(index + 1, 0.0);
  v[index] = value;
}

void tEntity::set_x(std::int32_t i, double value) { set(m_x, i, value); }
void tEntity::set_Y(std::int32_t i, double value) { set(m_y, i, value); }
void tEntity::set_Z(std::int32_t i, float value) { set(m_z, i < 0 ? 0 : i, static_cast<double>(value)); }

void tEntity::AddPoint(double sX, double sY, double sZ) {
  m_x.push_back(sX);
  m_y.push_back(sY);
  m_z.push_back(static_cast<double>(static_cast<float>(sZ)));
}

void tEntity::RemoveLastVertex() {
  for (auto* v : {&m_x, &m_y, &m_z})
    if (v->size() > 1) v->pop_back();
}

void tEntity::ResetToCentroid() {
  // The box starts at 99,999,999, not 1e8: a vertex beyond it never takes part on that side.
  double minX = 99999999, minY = 99999999, maxX = -99999999, maxY = -99999999;
  float minZ = 99999999.0f, maxZ = -99999999.0f;
  const std::int32_t last = PointCount();
  for (std::int32_t i = 0; i <= last; ++i) {
    const double vx = x(i), vy = Y(i);
    const float vz = Z(i);
    if (vx == 0 && vy == 0 && vz == 0) continue;
    if (vx > maxX) maxX = vx;
    if (vx < minX) minX = vx;
    if (vy > maxY) maxY = vy;
    if (vy < minY) minY = vy;
    if (vz > maxZ) maxZ = vz;
    if (vz < minZ) minZ = vz;
  }
  Clear();
  // With no vertex taking part the untouched box gives (0, 0, 0).
  AddPoint((minX + maxX) / 2, (minY + maxY) / 2, (static_cast<double>(minZ) + maxZ) / 2);
}

void tEntity::Clear() {
  m_x.clear();
  m_y.clear();
  m_z.clear();
  bType = 0;
  Colour = 0;
  AngStart = 0;
  AngEnd = 0;
  TextAng = 0;
  TextSize = 0;
  Closed = 0;
}

void tEntity::reserve(std::size_t vertices) {
  m_x.reserve(vertices);
  m_y.reserve(vertices);
  m_z.reserve(vertices);
}

void WidenExtents(const tEntity& entity, double& MinX, double& MinY, double& MinZ, double& MaxX, double& MaxY,
                  double& MaxZ) {
  const std::int32_t last = entity.PointCount();
  for (std::int32_t i = 0; i <= last; ++i) {
    const double x = entity.x(i), y = entity.Y(i);
    const float z = entity.Z(i);
    if (x < MinX) MinX = x;
    if (x > MaxX) MaxX = x;
    if (y < MinY) MinY = y;
    if (y > MaxY) MaxY = y;
    if (z < static_cast<float>(MinZ)) MinZ = z;
    if (z > static_cast<float>(MaxZ)) MaxZ = z;
  }
}

}  // namespace quillon
