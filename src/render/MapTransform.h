#pragma once
// Map coordinates to device coordinates: one scale for both axes, north up (device y runs down).
#include <QPointF>
#include <QRectF>

#include "core/Extents.h"

namespace quillon {

class MapTransform {
 public:
  MapTransform() = default;
  // The map point (map_x, map_y) lands on the device point origin; scale is device units per map unit.
  MapTransform(double map_x, double map_y, QPointF origin, double scale)
      : m_map_x(map_x), m_map_y(map_y), m_origin(origin), m_scale(scale) {}

  // The extents as large as they fit into target less margin on every side, centred. A box with no
  // width or height is given the other side's, a single point a square of one map unit.
  static MapTransform fit(const Extents& extents, const QRectF& target, double margin);

  QPointF to_device(double x, double y) const {
    return {m_origin.x() + (x - m_map_x) * m_scale, m_origin.y() - (y - m_map_y) * m_scale};
  }
  double to_map_x(double device_x) const { return m_map_x + (device_x - m_origin.x()) / m_scale; }
  double to_map_y(double device_y) const { return m_map_y - (device_y - m_origin.y()) / m_scale; }
  // The device rectangle of the extents.
  QRectF to_device(const Extents& extents) const;
  double scale() const { return m_scale; }

  // The same view magnified by factor, the device point about staying where it is.
  MapTransform zoomed(double factor, QPointF about) const;
  // The same view moved by delta device units.
  MapTransform panned(QPointF delta) const { return {m_map_x, m_map_y, m_origin + delta, m_scale}; }

  bool operator==(const MapTransform& other) const = default;

 private:
  double m_map_x = 0, m_map_y = 0;
  QPointF m_origin;
  double m_scale = 1;
};

}  // namespace quillon
