/*
 * Works out the view that fits given extents into a device rectangle, and derives rectangles and
 * zoomed views from an existing one.
 */
#include "render/MapTransform.h"

#include <algorithm>

namespace quillon {

MapTransform MapTransform::fit(const Extents& extents, const QRectF& target, double margin) {
  const QRectF room = target.adjusted(margin, margin, -margin, -margin);
  if (extents.empty() || room.width() <= 0 || room.height() <= 0)
    return {0, 0, target.center(), 1};
  double width = extents.width(), height = extents.height();
  if (width <= 0 && height <= 0) width = height = 1;
  if (width <= 0) width = height;
  if (height <= 0) height = width;
  // The tighter axis decides: 200 by 100 map units in a room of 700 by 500 give min(3.5, 5) = 3.5.
  const double scale = std::min(room.width() / width, room.height() / height);
  const double centre_x = extents.min_x + extents.width() / 2, centre_y = extents.min_y + extents.height() / 2;
  return {centre_x, centre_y, room.center(), scale};
}

QRectF MapTransform::to_device(const Extents& extents) const {
  // Device y runs down, so max_y gives the top edge and the rectangle's height stays positive.
  return QRectF(to_device(extents.min_x, extents.max_y), to_device(extents.max_x, extents.min_y));
}

MapTransform MapTransform::zoomed(double factor, QPointF about) const {
  // The map point under `about` stays under it.
  const double x = to_map_x(about.x()), y = to_map_y(about.y());
  return {x, y, about, m_scale * factor};
}

}  // namespace quillon
