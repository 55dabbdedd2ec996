#include "core/ArcExpansion.h"

#include <cmath>

namespace quillon {

namespace {
constexpr double kPi = 3.14159265358979;
}

void ArcExpander::AppendArc(tEntity& entity, double cx, double cy, double radius, double start, double end,
                            ArcStepping stepping) {
  if (!std::isfinite(start) || !std::isfinite(end)) {
    entity.AddPoint(cx, cy, 0);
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
      entity.AddPoint(cx + radius * std::cos(a), cy + radius * std::sin(a), 0);
      a += step;
    }
    entity.AddPoint(cx + radius * std::cos(e), cy + radius * std::sin(e), 0);
  } else {
    for (double a = start; a <= end; a += 10)
      entity.AddPoint(cx + radius * std::cos(a * kPi / 180), cy + radius * std::sin(a * kPi / 180), 0);
    entity.AddPoint(cx + radius * std::cos(end * kPi / 180), cy + radius * std::sin(end * kPi / 180), 0);
  }
}

void ArcExpander::Expand(tEntity& entity) {
  const double cx = entity.x(0), cy = entity.Y(0);
  const double radius = entity.Rad;
  double start = entity.AngStart, end = entity.AngEnd;
  if (entity.bType == kind::Circle) {
    start = 0;
    end = 360;
  }
  if (cx < -180 || cx > 180 || cy < -90 || cy > 90) m_not_geographic = true;
  const bool geographic = !m_not_geographic;

  entity.Clear();
  if (!geographic) {
    AppendArc(entity, cx, cy, radius, start, end, m_stepping);
    entity.bType = kind::Polyline;
    return;
  }

  if (m_utm.ScaleFactor == 0) m_utm.LoadPreset(cx);
  // The series hold near the central meridian only: each arc is drawn about its own centre's.
  m_utm.CentMerid = cx;
  m_utm.set_Lat(cy);
  m_utm.set_Lon(cx);
  const double easting = m_utm.x(), northing = m_utm.Y();
  // Grid distances near the central meridian are the ground's times the scale factor.
  AppendArc(entity, easting, northing, radius * m_utm.ScaleFactor, start, end, m_stepping);
  const std::int32_t last = entity.XCount();
  for (std::int32_t i = 0; i <= last; ++i) {
    m_utm.set_x(entity.x(i));
    m_utm.set_Y(entity.Y(i));
    entity.set_x(i, m_utm.Lon());
    entity.set_Y(i, m_utm.Lat());
  }
  entity.bType = kind::Polyline;
}

}  // namespace quillon
