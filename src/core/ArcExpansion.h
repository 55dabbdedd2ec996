#pragma once
// Turning circles and arcs into polylines, as the Landmark ASCII, CDF and Shapefile writers do.
#include "core/Entity.h"
#include "geo/TransverseMercator.h"

namespace quillon {

// How the angle advances by ten degrees.
enum class ArcStepping {
  // Landmark ASCII: the angle in radians accumulates 10 * pi / 180; one closing vertex at the end.
  // An arc from 350 to 10 degrees gives 350, 360 and the closing 370.
  Radians,
  // CDF and Shapefile: the angle in degrees accumulates 10; the end angle is added once more.
  // An arc from 350 to 10 degrees gives 350, 360, 370 and 370 again.
  Degrees,
};

// One per writer: it owns the writer's TransverseMercator and the flag that switches the geographic treatment
// off for the writer's life once a centre outside longitude/latitude ranges has been seen.
class ArcExpander {
 public:
  explicit ArcExpander(ArcStepping stepping) : m_stepping(stepping) {}

  // Expands a circle (kind 4) or arc (kind 6) around vertex 0 into a polyline (kind 2) through
  // Clear, so the values Clear resets are reset. A centre that looks geographic (x in -180..180,
  // y in -90..90) is projected with the writer's Transverse Mercator preset (central meridian at
  // the centre's longitude), the arc is drawn there with the radius in metres on the ground, and
  // every vertex is turned back into longitude and latitude.
  void expand(Entity& entity);
  // The same where the coordinate system is known, and with it whether the centre is longitude
  // and latitude: no guess from the numbers.
  void expand(Entity& entity, bool geographic);

  // Plain expansion around (cx, cy) in the entity's own units, appended to entity.
  static void append_arc(Entity& entity, double cx, double cy, double radius, double start, double end,
                        ArcStepping stepping);

  const TransverseMercator& utm() const { return m_utm; }

 private:
  ArcStepping m_stepping;
  TransverseMercator m_utm;
  bool m_not_geographic = false;
};

}  // namespace quillon
