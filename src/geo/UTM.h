#pragma once
// cUTM: Transverse Mercator between latitude/longitude and easting/northing on an ellipsoid given
// by its semi-axes. Setting one coordinate of a pair recomputes the other pair.
#include <string>

namespace quillon {

class cUTM {
 public:
  // Projection parameters: plain stored values.
  double CentMerid = 0;    // central meridian, decimal degrees
  double SemiMajAxis = 0;  // a, metres
  double SemiMinAxis = 0;  // b, metres
  double ScaleFactor = 0;  // k0
  double BasePara = 0;     // latitude of origin, decimal degrees
  std::string Units;       // "F" (any case): international feet; else metres; empty counts as "M"
  double FalseEasting = 0;
  double FalseNorthing = 0;

  double Lat() const { return m_lat; }
  double Lon() const { return m_lon; }
  double x() const { return m_x; }
  double Y() const { return m_y; }
  void set_Lat(double value);
  void set_Lon(double value);
  void set_x(double value);
  void set_Y(double value);

  // The writers' preset: Clarke 1866, k0 0.9996, central meridian at the given longitude,
  // no false offsets, metres.
  void LoadPreset(double central_meridian);

 private:
  bool complete() const { return SemiMajAxis != 0 && SemiMinAxis != 0 && ScaleFactor != 0; }
  void GeoToUTM();
  void UTMToGeo();

  double m_lat = 0, m_lon = 0, m_x = 0, m_y = 0;
};

}  // namespace quillon
