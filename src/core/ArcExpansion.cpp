#include "core/ArcExpansion.h"

#include <cmath>

namespace quillon {

namespace {
constexpr double kPi = 3.14159265358979;
}

void ArcExpander::append_arc(Entity& entity, double cx, double cy, double radius, double start, double end,
                            ArcStepping stepping) {
  if (!std::isfinite(start) || !std::isfinite(end)) {
    entity.add_vertex(cx, cy, 0);
    return;
  }
  // Angles beyond any real drawing come only from broken input. Stepping by ten degrees from there
  // would never end (the step vanishes against so large an angle), so they count modulo a turn.
  if (std::fabs(start) > 1e6 || std::fabs(end) > 1e6) {
    start = std::fmod(start, 360);
    end = std::fmod(end, 360);
  }
  if (end < start) end += 360;
  if (stepping == ArcStepping::Radians) {
    double a = start * kPi / 180;
    const double e = end * kPi / 180;
    const double step = 31.4159265358979 / 180;
    while (a <= e) {
      entity.add_vertex(cx + radius * std::cos(a), cy + radius * std::sin(a), 0);
      a += step;
    }
    entity.add_vertex(cx + radius * std::cos(e), cy + radius * std::sin(e), 0);
  } else {
    for (double a = start; a <= end; a += 10)
      entity.add_vertex(cx + radius * std::cos(a * kPi / 180), cy + radius * std::sin(a * kPi / 180), 0);
    entity.add_vertex(cx + radius * std::cos(end * kPi / 180), cy + radius * std::sin(end * kPi / 180), 0);
  }
}

void ArcExpander::expand(Entity& entity) {
  const double cx = entity.x(0), cy = entity.y(0);
  if (cx < -180 || cx > 180 || cy < -90 || cy > 90) m_not_geographic = true;
  expand(entity, !m_not_geographic);
}

void ArcExpander::expand(Entity& entity, bool geographic) {
  const double cx = entity.x(0), cy = entity.y(0);
  const double radius = entity.radius;
  double start = entity.start_angle, end = entity.end_angle;
  if (entity.kind == kind::Circle) {
    start = 0;
    end = 360;
  }

  entity.clear();
  if (!geographic) {
    append_arc(entity, cx, cy, radius, start, end, m_stepping);
    entity.kind = kind::Polyline;
    return;
  }

  if (m_utm.scale_factor == 0) m_utm.load_preset(cx);
  // The series hold near the central meridian only: each arc is drawn about its own centre's.
  m_utm.central_meridian = cx;
  m_utm.set_lat(cy);
  m_utm.set_lon(cx);
  const double easting = m_utm.x(), northing = m_utm.y();
  // Grid distances near the central meridian are the ground's times the scale factor.
  append_arc(entity, easting, northing, radius * m_utm.scale_factor, start, end, m_stepping);
  const std::int32_t last = entity.last_x();
  for (std::int32_t i = 0; i <= last; ++i) {
    m_utm.set_x(entity.x(i));
    m_utm.set_y(entity.y(i));
    entity.set_x(i, m_utm.lon());
    entity.set_y(i, m_utm.lat());
  }
  entity.kind = kind::Polyline;
}

}  // namespace quillon
