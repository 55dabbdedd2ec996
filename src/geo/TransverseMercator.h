#pragma once
// TransverseMercator: Transverse Mercator between latitude/longitude and easting/northing on an ellipsoid given
// by its semi-axes. Setting one coordinate of a pair recomputes the other pair.
#include <string>

namespace quillon {

class TransverseMercator {
 public:
  // Projection parameters: plain stored values.
  double central_meridian = 0;    // central meridian, decimal degrees
  double semi_major_axis = 0;  // a, metres
  double semi_minor_axis = 0;  // b, metres
  double scale_factor = 0;  // k0
  double base_parallel = 0;     // latitude of origin, decimal degrees
  std::string units;       // "F" (any case): international feet; else metres; empty counts as "M"
  double false_easting = 0;
  double false_northing = 0;

  double lat() const { return m_lat; }
  double lon() const { return m_lon; }
  double x() const { return m_x; }
  double y() const { return m_y; }
  void set_lat(double value);
  void set_lon(double value);
  void set_x(double value);
  void set_y(double value);

  // The writers' preset: Clarke 1866, k0 0.9996, central meridian at the given longitude,
  // no false offsets, metres.
  void load_preset(double meridian_longitude);

 private:
  bool complete() const { return semi_major_axis != 0 && semi_minor_axis != 0 && scale_factor != 0; }
  void geo_to_utm();
  void utm_to_geo();

  double m_lat = 0, m_lon = 0, m_x = 0, m_y = 0;
};

}  // namespace quillon
