/*
 * Checks a transverse Mercator calculator that holds a grid pair (x, y) and a geographic pair
 * (lat, lon). Setting one coordinate converts its pair at once and overwrites the other pair,
 * using whatever parameters the public fields hold at that moment. The tests therefore load a
 * preset, adjust fields, set coordinates and only then read the opposite pair. Results are
 * compared with fixed figures, with a separately computed series, or with a second object that
 * took another route.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/TransverseMercator.h"
#include "util/Error.h"

namespace quillon {
namespace {

// Clarke 1866 meridian distance at the pole times the scale factor, by the series the calculator
// uses with its fifteen-digit pi.
double polar_northing() {
  const double a = 6378206.4, b = 6356583.8, k0 = 0.9996;
  // The squared eccentricity, about 0.0067687 for these axes; its powers feed the series below.
  const double e2 = 1 - b * b / (a * a), e4 = e2 * e2, e6 = e4 * e2;
  const double phi = 90 * 3.14159265358979 / 180;
  // At ninety degrees the sines are almost zero, so the first bracket times phi gives nearly the
  // whole distance. The south pole is this value negated.
  return k0 * a *
         ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
          (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

TransverseMercator preset(double central_meridian) {
  TransverseMercator utm;
  utm.load_preset(central_meridian);
  return utm;
}

TEST(TransverseMercator, ThePresetValues) {
  const TransverseMercator utm = preset(-117);
  EXPECT_EQ(utm.central_meridian, -117);
  EXPECT_EQ(utm.base_parallel, 0);
  EXPECT_EQ(utm.scale_factor, 0.9996);
  EXPECT_EQ(utm.semi_major_axis, 6378206.4);
  EXPECT_EQ(utm.semi_minor_axis, 6356583.8);
  EXPECT_EQ(utm.units, "M");
  EXPECT_EQ(utm.false_easting, 0);
  EXPECT_EQ(utm.false_northing, 0);
}

TEST(TransverseMercator, ForwardAndBack) {
  TransverseMercator utm = preset(-117);
  utm.set_lat(50);
  // The call before this one converted with longitude 0; this one replaces that result with the
  // one for 3 degrees east of the central meridian.
  utm.set_lon(-114);
  EXPECT_NEAR(utm.x(), 214991.281, 0.0005);
  EXPECT_NEAR(utm.y(), 5542725.236, 0.0005);

  TransverseMercator back = preset(-117);
  back.set_x(utm.x());
  back.set_y(utm.y());
  EXPECT_NEAR(back.lat(), 50, 1e-8);
  EXPECT_NEAR(back.lon(), -114, 1e-8);
  // Exact, because the inverse conversion must leave the x it was given untouched.
  EXPECT_EQ(back.x(), utm.x());
}

TEST(TransverseMercator, OnTheCentralMeridianTheEastingIsTheFalseEasting) {
  TransverseMercator utm = preset(-117);
  // Offsets are set before the coordinates, since it is the setters that convert.
  utm.false_easting = 500000;
  utm.false_northing = 1000;
  utm.set_lat(37.5);
  utm.set_lon(-117);
  // With no longitude difference the offset is all that remains, so equality can be exact.
  EXPECT_EQ(utm.x(), 500000);
  EXPECT_GT(utm.y(), 1000);
}

TEST(TransverseMercator, AtThePolesEastingIsZeroWhateverTheLongitude) {
  for (double lat : {90.0, -90.0}) {
    for (double lon : {-117.0, 0.0, 63.0}) {
      TransverseMercator utm = preset(-117);
      utm.set_lon(lon);
      utm.set_lat(lat);
      // Exact zero is a strict demand: the cosine of ninety degrees does not round to zero, so the
      // plain series would leave a tiny easting away from the central meridian.
      EXPECT_EQ(utm.x(), 0) << lat << " " << lon;
      EXPECT_NEAR(utm.y(), lat > 0 ? polar_northing() : -polar_northing(), 1e-6) << lat << " " << lon;
    }
  }
  TransverseMercator offset = preset(-117);
  offset.false_easting = 250;
  offset.set_lat(90);
  EXPECT_EQ(offset.x(), 250);
}

TEST(TransverseMercator, AFootpointAtThePoleGivesThePoleAndTheCentralMeridian) {
  TransverseMercator utm = preset(-117);
  utm.set_x(100000);
  // The pole lies just under 10,000,000 metres, so this northing is beyond it. Latitude must stop
  // at 90, and the x of 100000 must not move the longitude off the central meridian.
  utm.set_y(10100000);
  EXPECT_EQ(utm.lat(), 90);
  EXPECT_EQ(utm.lon(), -117);
  utm.set_y(-10100000);
  EXPECT_EQ(utm.lat(), -90);
  EXPECT_EQ(utm.lon(), -117);
}

TEST(TransverseMercator, LongitudeDifferencesWrapOnce) {
  auto easting = [](double lon) {
    TransverseMercator utm = preset(-117);
    utm.set_lat(40);
    utm.set_lon(lon);
    return utm.x();
  };
  // Longitude 153 differs from -117 by 270, which wraps to -90, the same difference as longitude
  // -207. The next line mirrors this: -270 wraps to 90.
  EXPECT_EQ(easting(-117 + 270), easting(-117 - 90));
  EXPECT_EQ(easting(-117 - 270), easting(-117 + 90));
  // A wrapped difference of -90 lies west of the meridian, hence a negative easting.
  EXPECT_LT(easting(-117 + 270), 0);

  // An inverse result of 181 degrees comes back as -179.
  TransverseMercator forward = preset(179);
  forward.set_lat(10);
  forward.set_lon(181);
  TransverseMercator back = preset(179);
  back.set_x(forward.x());
  back.set_y(forward.y());
  EXPECT_NEAR(back.lon(), -179, 1e-8);
  EXPECT_NEAR(back.lat(), 10, 1e-8);
}

TEST(TransverseMercator, FeetOnlyForF) {
  TransverseMercator metres = preset(-117);
  metres.set_lat(50);
  metres.set_lon(-114);

  TransverseMercator feet = preset(-117);
  feet.units = "f";
  feet.false_easting = 1000;  // in grid units, added after the conversion
  feet.set_lat(50);
  feet.set_lon(-114);
  // The factor 1250/381 is feet per metre (1/0.3048). For x: 214991.281 becomes about 705351.97,
  // and the unconverted 1000 makes it 706351.97.
  EXPECT_NEAR(feet.x(), metres.x() * 1250 / 381 + 1000, 1e-6);
  EXPECT_NEAR(feet.y(), metres.y() * 1250 / 381, 1e-6);

  TransverseMercator back = preset(-117);
  back.units = "F";
  back.false_easting = 1000;
  back.set_x(feet.x());
  back.set_y(feet.y());
  EXPECT_NEAR(back.lat(), 50, 1e-8);
  EXPECT_NEAR(back.lon(), -114, 1e-8);

  // Only the single letter, in either case, selects feet; "FT" and "feet" are treated as metres.
  for (const char* units : {"FT", "m", "M", "feet"}) {
    TransverseMercator other = preset(-117);
    other.units = units;
    other.set_lat(50);
    other.set_lon(-114);
    EXPECT_EQ(other.x(), metres.x()) << units;
  }
}

TEST(TransverseMercator, EmptyUnitsAreMetresAndOnlyTheForwardConversionFillsThem) {
  TransverseMercator metres = preset(-117);
  metres.set_lat(50);
  metres.set_lon(-114);

  TransverseMercator forward = preset(-117);
  forward.units.clear();
  forward.set_lat(50);
  forward.set_lon(-114);
  EXPECT_EQ(forward.units, "M");
  EXPECT_EQ(forward.x(), metres.x());

  TransverseMercator inverse = preset(-117);
  inverse.units.clear();
  inverse.set_x(metres.x());
  inverse.set_y(metres.y());
  EXPECT_EQ(inverse.units, "");
  EXPECT_NEAR(inverse.lat(), 50, 1e-8);
}

TEST(TransverseMercator, IncompleteParametersStoreAndZeroTheOtherPair) {
  // No preset is loaded, so there is nothing to convert with: a setter keeps its own value and
  // zeroes the opposite pair without raising an error.
  TransverseMercator utm;
  utm.set_lat(50);
  EXPECT_EQ(utm.lat(), 50);
  EXPECT_EQ(utm.x(), 0);
  EXPECT_EQ(utm.y(), 0);
  utm.set_x(12);
  EXPECT_EQ(utm.x(), 12);
  EXPECT_EQ(utm.lat(), 0);
  EXPECT_EQ(utm.lon(), 0);

  TransverseMercator no_scale = preset(-117);
  no_scale.set_lat(50);
  no_scale.set_lon(-114);
  // Makes sure x was really computed, so that the zeros below come from the reset.
  ASSERT_NE(no_scale.x(), 0);
  no_scale.scale_factor = 0;
  no_scale.set_lon(-115);
  EXPECT_EQ(no_scale.x(), 0);
  EXPECT_EQ(no_scale.y(), 0);
  EXPECT_EQ(no_scale.lat(), 50);
}

TEST(TransverseMercator, EachSetterConvertsWithThePartnersCurrentValue) {
  TransverseMercator pair = preset(-117);
  pair.set_lon(-114);
  pair.set_lat(50);  // Lat after Lon: the new pair
  TransverseMercator expected = preset(-117);
  expected.set_lat(50);
  expected.set_lon(-114);
  EXPECT_EQ(pair.x(), expected.x());
  EXPECT_EQ(pair.y(), expected.y());

  TransverseMercator only_lat = preset(-117);
  // The conversion runs with longitude 0, which is 117 degrees from the central meridian, so x is
  // far from the value for -114.
  only_lat.set_lat(50);  // Lon is still 0
  TransverseMercator zero_lon = preset(-117);
  zero_lon.set_lon(0);
  zero_lon.set_lat(50);
  EXPECT_EQ(only_lat.x(), zero_lon.x());
  EXPECT_NE(only_lat.x(), expected.x());
}

TEST(TransverseMercator, AFloatingPointFaultIsAnError) {
  TransverseMercator utm = preset(-117);
  try {
    // Powers of 1e300 exceed the range of a double (about 1.8e308), and this must surface as an
    // error, not as an infinity.
    utm.set_x(1e300);
    FAIL() << "converted";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::Overflow);
  }
  EXPECT_THROW(utm.set_lat(std::numeric_limits<double>::quiet_NaN()), QuillonError);
}

}  // namespace
}  // namespace quillon
