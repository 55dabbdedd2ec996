/*
 * Converts between latitude/longitude and easting/northing with truncated power series in the
 * offset from the central meridian. Each setter stores its value, zeroes the opposite pair and,
 * once both axes and the scale factor are nonzero, recomputes that pair from the stored one.
 * Parameters have to be in place before the coordinates, since assigning them recomputes nothing.
 * Both directions work in metres and radians inside and deal with units and false offsets at the
 * easting/northing end.
 */
#include "geo/UTM.h"

#include <cfenv>
#include <cmath>

#include "util/Error.h"

namespace quillon {

namespace {

// Fifteen significant digits, as the calculator has always used, not the full double value.
constexpr double kPi = 3.14159265358979;

double DegToRad(double v) { return v * kPi / 180; }
double RadToDeg(double v) { return v * 180 / kPi; }
// A foot is 381/1250 = 0.3048 m, so 381 m becomes 1250 feet.
double MetersToFeet(double v) { return v * 1250 / 381; }
double FeetToMeters(double v) { return v * 381 / 1250; }

// Only the single letter counts: "FT" or "feet" is taken as metres.
bool is_feet(const std::string& units) { return units.size() == 1 && (units[0] == 'F' || units[0] == 'f'); }

// Powers of the squared eccentricity, shared by both directions. Equal axes make them all 0, a
// sphere; a zero minor axis would make ep2 divide by zero, which complete() rules out.
struct Ellipsoid {
  double a, e2, e4, e6, ep2;
  Ellipsoid(double major, double minor) : a(major) {
    e2 = 1 - (minor * minor) / (major * major);
    e4 = e2 * e2;
    e6 = e4 * e2;
    ep2 = e2 / (1 - e2);
  }
  // Distance along the meridian from the equator to phi (radians), negative to the south, by a
  // series cut after the e6 terms.
  double meridian(double phi) const {
    return a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  }
};

void check_finite(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) RaiseError(err::Overflow, {}, "Transverse Mercator conversion");
}

}  // namespace

// The stored longitude stays in use, so setting latitude and then longitude converts twice and the
// second result holds for both.
void cUTM::set_Lat(double value) {
  m_lat = value;
  m_x = m_y = 0;
  if (complete()) GeoToUTM();
}

void cUTM::set_Lon(double value) {
  m_lon = value;
  m_x = m_y = 0;
  if (complete()) GeoToUTM();
}

void cUTM::set_x(double value) {
  m_x = value;
  m_lat = m_lon = 0;
  if (complete()) UTMToGeo();
}

void cUTM::set_Y(double value) {
  m_y = value;
  m_lat = m_lon = 0;
  if (complete()) UTMToGeo();
}

void cUTM::LoadPreset(double central_meridian) {
  CentMerid = central_meridian;
  BasePara = 0;
  ScaleFactor = 0.9996;
  SemiMajAxis = 6378206.4;
  SemiMinAxis = 6356583.8;
  Units = "M";
}

void cUTM::GeoToUTM() {
  if (Units.empty()) Units = "M";
  const Ellipsoid el(SemiMajAxis, SemiMinAxis);
  const double k0 = ScaleFactor;
  double dlon = m_lon - CentMerid;
  // Takes the short way round the globe: longitude 179 with central meridian -177 gives 356, which
  // becomes -4. One turn is added or removed at most.
  if (dlon < -180) dlon += 360;
  if (dlon > 180) dlon -= 360;
  dlon = DegToRad(dlon);
  const double phi = DegToRad(m_lat);
  const double M = el.meridian(phi);
  const double M0 = el.meridian(DegToRad(BasePara));
  double x, y;
  // At a pole the tangent in the series blows up, and every longitude is the same point on the
  // central meridian.
  if (std::fabs(m_lat) == 90) {
    x = 0;
    y = k0 * (M - M0);
  } else {
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double N = el.a / std::sqrt(1 - el.e2 * s * s);
    const double T = t * t;
    const double C = el.ep2 * c * c;
    const double A = dlon * c;
    x = k0 * N * (A + (1 - T + C) * A * A * A / 6 +
                  (5 - 18 * T + T * T + 72 * C - 58 * el.ep2) * std::pow(A, 5) / 120);
    y = k0 * (M - M0 + N * t * (A * A / 2 + (5 - T + 9 * C + 4 * C * C) * std::pow(A, 4) / 24 +
                                (61 - 58 * T + T * T + 600 * C - 330 * el.ep2) * std::pow(A, 6) / 720));
  }
  if (is_feet(Units)) {
    x = MetersToFeet(x);
    y = MetersToFeet(y);
  }
  // Added after the unit conversion, so false offsets are in the chosen units; UTMToGeo subtracts
  // them before converting to metres.
  x += FalseEasting;
  y += FalseNorthing;
  check_finite(x, y);
  m_x = x;
  m_y = y;
}

void cUTM::UTMToGeo() {
  const std::string units = Units.empty() ? std::string("M") : Units;
  double xp = m_x - FalseEasting;
  double yp = m_y - FalseNorthing;
  if (is_feet(units)) {
    xp = FeetToMeters(xp);
    yp = FeetToMeters(yp);
  }
  const Ellipsoid el(SemiMajAxis, SemiMinAxis);
  const double k0 = ScaleFactor;
  const double root = std::sqrt(1 - el.e2);
  const double e1 = (1 - root) / (1 + root);
  const double M0 = el.meridian(DegToRad(BasePara));
  const double M = M0 + yp / k0;
  const double mu = M / (el.a * (1 - el.e2 / 4 - 3 * el.e4 / 64 - 5 * el.e6 / 256));
  // The footpoint latitude: the one on the central meridian whose meridian distance is M. The
  // series below correct it for the easting.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1 * e1 * e1 / 32) * std::sin(2 * mu) +
                      (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                      (151 * e1 * e1 * e1 / 96) * std::sin(6 * mu);
  // At or past a pole the division by the cosine below would fail, so the result is held at the
  // pole.
  if (std::fabs(RadToDeg(phi1)) >= 90) {
    m_lat = phi1 < 0 ? -90 : 90;
    m_lon = CentMerid;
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
      DegToRad(CentMerid) +
      (D - (1 + 2 * T1 + C1) * D * D * D / 6 +
       (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * el.ep2 + 24 * T1 * T1) * std::pow(D, 5) / 120) / c;
  double lat = RadToDeg(phi);
  double lon = RadToDeg(lambda);
  if (lon < -180) lon += 360;
  if (lon > 180) lon -= 360;
  check_finite(lat, lon);
  m_lat = lat;
  m_lon = lon;
}

}  // namespace quillon
