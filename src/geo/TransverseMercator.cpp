/*
 * Converts between latitude and longitude in degrees and plane x and y on a transverse Mercator
 * projection, by series on an ellipsoid. Setting one value clears the opposite pair and, once
 * complete() agrees, computes it anew. The projection parameters are read at the moment of
 * conversion, so they must be in place before the values; changing one later leaves the old result
 * standing until a setter runs again.
 */
#include "geo/TransverseMercator.h"

#include <cfenv>
#include <cmath>

#include "util/Error.h"

namespace quillon {

namespace {

// Fifteen significant digits, as the calculator has always used, not the full double value.
constexpr double kPi = 3.14159265358979;

double deg_to_rad(double v) { return v * kPi / 180; }
double rad_to_deg(double v) { return v * 180 / kPi; }
// 1250 feet are exactly 381 metres (0.3048 m each); both directions use the same pair of integers,
// so they stay inverse to each other.
double meters_to_feet(double v) { return v * 1250 / 381; }
double feet_to_meters(double v) { return v * 381 / 1250; }

// Only the single letter counts: "ft" or "feet" would be treated as metres.
bool is_feet(const std::string& units) { return units.size() == 1 && (units[0] == 'F' || units[0] == 'f'); }

struct Ellipsoid {
  double a, e2, e4, e6, ep2;
  Ellipsoid(double major, double minor) : a(major) {
    e2 = 1 - (minor * minor) / (major * major);
    e4 = e2 * e2;
    e6 = e4 * e2;
    ep2 = e2 / (1 - e2);
  }
  // Distance along the meridian from the equator to latitude phi, in radians, as a series cut
  // after the e6 terms; the result has the unit of a.
  double meridian(double phi) const {
    return a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  }
};

// Runs before the results are stored, so an infinity or NaN never reaches the fields.
void check_finite(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) raise_error(err::Overflow, "TransverseMercator", {}, "Transverse Mercator conversion");
}

}  // namespace

// x and y stay 0 if the conversion does not run or raises an error, so no stale result remains
// beside the new latitude.
void TransverseMercator::set_lat(double value) {
  m_lat = value;
  m_x = m_y = 0;
  if (complete()) geo_to_utm();
}

void TransverseMercator::set_lon(double value) {
  m_lon = value;
  m_x = m_y = 0;
  if (complete()) geo_to_utm();
}

void TransverseMercator::set_x(double value) {
  m_x = value;
  m_lat = m_lon = 0;
  if (complete()) utm_to_geo();
}

void TransverseMercator::set_y(double value) {
  m_y = value;
  m_lat = m_lon = 0;
  if (complete()) utm_to_geo();
}

// Leaves the false easting and northing as they are and converts nothing itself.
void TransverseMercator::load_preset(double meridian_longitude) {
  central_meridian = meridian_longitude;
  base_parallel = 0;
  scale_factor = 0.9996;
  semi_major_axis = 6378206.4;
  semi_minor_axis = 6356583.8;
  units = "M";
}

void TransverseMercator::geo_to_utm() {
  if (units.empty()) units = "M";
  const Ellipsoid el(semi_major_axis, semi_minor_axis);
  const double k0 = scale_factor;
  double dlon = m_lon - central_meridian;
  // Takes the short way round the 180 degree line: longitude 179 with central meridian -177 gives
  // 356, which becomes -4.
  if (dlon < -180) dlon += 360;
  if (dlon > 180) dlon -= 360;
  dlon = deg_to_rad(dlon);
  const double phi = deg_to_rad(m_lat);
  const double M = el.meridian(phi);
  const double M0 = el.meridian(deg_to_rad(base_parallel));
  double x, y;
  // The tangent has no finite value at a pole, where all meridians meet, so x is simply 0 and y
  // the meridian distance.
  if (std::fabs(m_lat) == 90) {
    x = 0;
    y = k0 * (M - M0);
  } else {
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double N = el.a / std::sqrt(1 - el.e2 * s * s);
    const double T = t * t;
    const double C = el.ep2 * c * c;
    const double A = dlon * c;
    // A is the longitude offset in radians times cos(latitude); the series loses accuracy as A
    // grows away from the central meridian.
    x = k0 * N * (A + (1 - T + C) * A * A * A / 6 +
                  (5 - 18 * T + T * T + 72 * C - 58 * el.ep2) * std::pow(A, 5) / 120);
    y = k0 * (M - M0 + N * t * (A * A / 2 + (5 - T + 9 * C + 4 * C * C) * std::pow(A, 4) / 24 +
                                (61 - 58 * T + T * T + 600 * C - 330 * el.ep2) * std::pow(A, 6) / 720));
  }
  // Units are converted before the false offsets are added, so the offsets are in the output unit;
  // utm_to_geo undoes the steps in reverse order.
  if (is_feet(units)) {
    x = meters_to_feet(x);
    y = meters_to_feet(y);
  }
  x += false_easting;
  y += false_northing;
  check_finite(x, y);
  m_x = x;
  m_y = y;
}

void TransverseMercator::utm_to_geo() {
  const std::string unit_text = units.empty() ? std::string("M") : units;
  double xp = m_x - false_easting;
  double yp = m_y - false_northing;
  if (is_feet(unit_text)) {
    xp = feet_to_meters(xp);
    yp = feet_to_meters(yp);
  }
  const Ellipsoid el(semi_major_axis, semi_minor_axis);
  const double k0 = scale_factor;
  const double root = std::sqrt(1 - el.e2);
  const double e1 = (1 - root) / (1 + root);
  const double M0 = el.meridian(deg_to_rad(base_parallel));
  const double M = M0 + yp / k0;
  const double mu = M / (el.a * (1 - el.e2 / 4 - 3 * el.e4 / 64 - 5 * el.e6 / 256));
  // phi1 is the latitude on the central meridian that has this same y; the terms in D below
  // correct it for the distance from that meridian.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu) +
                      (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                      (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);
  // At or past a pole the series would divide by a vanishing cosine and longitude means nothing,
  // so the result is the pole itself. A NaN fails this comparison and goes on to check_finite.
  if (std::fabs(rad_to_deg(phi1)) >= 90) {
    m_lat = phi1 < 0 ? -90 : 90;
    m_lon = central_meridian;
    return;
  }
  const double s = std::sin(phi1), c = std::cos(phi1), t = std::tan(phi1);
  const double C1 = el.ep2 * c * c;
  const double T1 = t * t;
  const double N1 = el.a / std::sqrt(1 - el.e2 * s * s);
  const double R1 = el.a * (1 - el.e2) / std::pow(1 - el.e2 * s * s, 1.5);
  const double D = xp / (N1 * k0);
  const double phi =
      phi1 - (N1 * t / R1) *
                 (D * D / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * el.ep2) * std::pow(D, 4) / 24 +
                  (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * el.ep2 - 3 * C1 * C1) * std::pow(D, 6) / 720);
  const double lambda =
      deg_to_rad(central_meridian) +
      (D - (1 + 2 * T1 + C1) * D * D * D / 6 +
       (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * el.ep2 + 24 * T1 * T1) * std::pow(D, 5) / 120) / c;
  double lat = rad_to_deg(phi);
  double lon = rad_to_deg(lambda);
  // Brings the result back into range: 4 degrees west of -177 is -181, which becomes 179.
  if (lon < -180) lon += 360;
  if (lon > 180) lon -= 360;
  check_finite(lat, lon);
  m_lat = lat;
  m_lon = lon;
}

}  // namespace quillon
