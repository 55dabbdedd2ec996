/*
 * Exercises cUTM, a calculator whose setters convert immediately: Lat and Lon produce x and Y, and
 * x and Y produce Lat and Lon. The parameters are public fields read during the conversion, so a
 * test changes them before it sets the coordinates. Because each setter uses the partner's current
 * value, the first call of a pair gives a passing result and the second gives the one that counts.
 * preset() supplies a fresh object each time, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/UTM.h"
#include "util/Error.h"

namespace quillon {
namespace {

// Clarke 1866 meridian distance at the pole times the scale factor, by the series the calculator
// uses with its fifteen-digit pi.
double polar_northing() {
  const double a = 6378206.4, b = 6356583.8, k0 = 0.9996;
  // Squared eccentricity from the two axes: 1 - (6356583.8/6378206.4)^2, about 0.0067687.
  const double e2 = 1 - b * b / (a * a), e4 = e2 * e2, e6 = e4 * e2;
  const double phi = 90 * 3.14159265358979 / 180;
  // The sine terms nearly vanish at the pole; they are kept so that rounding follows the full
  // series, which the tests compare to within 1e-6.
  return k0 * a *
         ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
          (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

// Gives a calculator ready to convert; one without parameters would only store values and zero the
// other pair.
cUTM preset(double central_meridian) {
  cUTM utm;
  utm.LoadPreset(central_meridian);
  return utm;
}

TEST(UTM, ThePresetValues) {
  const cUTM utm = preset(-117);
  EXPECT_EQ(utm.CentMerid, -117);
  EXPECT_EQ(utm.BasePara, 0);
  EXPECT_EQ(utm.ScaleFactor, 0.9996);
  EXPECT_EQ(utm.SemiMajAxis, 6378206.4);
  EXPECT_EQ(utm.SemiMinAxis, 6356583.8);
  EXPECT_EQ(utm.Units, "M");
  EXPECT_EQ(utm.FalseEasting, 0);
  EXPECT_EQ(utm.FalseNorthing, 0);
}

TEST(UTM, ForwardAndBack) {
  cUTM utm = preset(-117);
  utm.set_Lat(50);
  // Completes the pair. Longitude was still 0 during the set_Lat call, so that first result is
  // discarded here.
  utm.set_Lon(-114);
  EXPECT_NEAR(utm.x(), 214991.281, 0.0005);
  EXPECT_NEAR(utm.Y(), 5542725.236, 0.0005);

  cUTM back = preset(-117);
  // Y is still 0 at this point; the latitude and longitude are right only after the set_Y call
  // below.
  back.set_x(utm.x());
  back.set_Y(utm.Y());
  EXPECT_NEAR(back.Lat(), 50, 1e-8);
  EXPECT_NEAR(back.Lon(), -114, 1e-8);
  EXPECT_EQ(back.x(), utm.x());
}

TEST(UTM, OnTheCentralMeridianTheEastingIsTheFalseEasting) {
  cUTM utm = preset(-117);
  // Must precede the setters, as a conversion picks up the offsets when it runs.
  utm.FalseEasting = 500000;
  utm.FalseNorthing = 1000;
  utm.set_Lat(37.5);
  utm.set_Lon(-117);
  // The difference from the central meridian is zero, so x is the false easting with no rounding
  // error.
  EXPECT_EQ(utm.x(), 500000);
  EXPECT_GT(utm.Y(), 1000);
}

TEST(UTM, AtThePolesEastingIsZeroWhateverTheLongitude) {
  for (double lat : {90.0, -90.0}) {
    for (double lon : {-117.0, 0.0, 63.0}) {
      cUTM utm = preset(-117);
      utm.set_Lon(lon);
      utm.set_Lat(lat);
      // Zero must be exact even 180 degrees from the meridian (63 against -117), although the
      // computed cosine of the pole's latitude is not quite zero.
      EXPECT_EQ(utm.x(), 0) << lat << " " << lon;
      EXPECT_NEAR(utm.Y(), lat > 0 ? polar_northing() : -polar_northing(), 1e-6) << lat << " " << lon;
    }
  }
  cUTM offset = preset(-117);
  offset.FalseEasting = 250;
  // Longitude is left at 0, which does not matter at the pole; only the false easting remains.
  offset.set_Lat(90);
  EXPECT_EQ(offset.x(), 250);
}

TEST(UTM, AFootpointAtThePoleGivesThePoleAndTheCentralMeridian) {
  cUTM utm = preset(-117);
  utm.set_x(100000);
  // Beyond the pole's northing of just under 10,000,000 metres. The latitude is held at 90 and the
  // longitude falls back to the central meridian, whatever x is.
  utm.set_Y(10100000);
  EXPECT_EQ(utm.Lat(), 90);
  EXPECT_EQ(utm.Lon(), -117);
  // The same x serves again: changing the sign of Y alone moves the result to the south pole.
  utm.set_Y(-10100000);
  EXPECT_EQ(utm.Lat(), -90);
  EXPECT_EQ(utm.Lon(), -117);
}

TEST(UTM, LongitudeDifferencesWrapOnce) {
  auto easting = [](double lon) {
    cUTM utm = preset(-117);
    utm.set_Lat(40);
    utm.set_Lon(lon);
    return utm.x();
  };
  // 153 - (-117) is 270 and wraps to -90, the difference that -207 has without wrapping. Equality
  // is exact because both then run the same arithmetic.
  EXPECT_EQ(easting(-117 + 270), easting(-117 - 90));
  EXPECT_EQ(easting(-117 - 270), easting(-117 + 90));
  EXPECT_LT(easting(-117 + 270), 0);

  // An inverse result of 181 degrees comes back as -179.
  cUTM forward = preset(179);
  forward.set_Lat(10);
  forward.set_Lon(181);
  cUTM back = preset(179);
  back.set_x(forward.x());
  back.set_Y(forward.Y());
  EXPECT_NEAR(back.Lon(), -179, 1e-8);
  EXPECT_NEAR(back.Lat(), 10, 1e-8);
}

TEST(UTM, FeetOnlyForF) {
  cUTM metres = preset(-117);
  metres.set_Lat(50);
  metres.set_Lon(-114);

  cUTM feet = preset(-117);
  feet.Units = "f";
  feet.FalseEasting = 1000;  // in grid units, added after the conversion
  feet.set_Lat(50);
  feet.set_Lon(-114);
  // Feet are metres times 1250/381, and the false easting is added afterwards, so the 1000 is not
  // scaled.
  EXPECT_NEAR(feet.x(), metres.x() * 1250 / 381 + 1000, 1e-6);
  EXPECT_NEAR(feet.Y(), metres.Y() * 1250 / 381, 1e-6);

  cUTM back = preset(-117);
  back.Units = "F";
  back.FalseEasting = 1000;
  back.set_x(feet.x());
  back.set_Y(feet.Y());
  EXPECT_NEAR(back.Lat(), 50, 1e-8);
  EXPECT_NEAR(back.Lon(), -114, 1e-8);

  // Units are compared as a whole word: these begin with f or name metres, and all of them give
  // metres.
  for (const char* units : {"FT", "m", "M", "feet"}) {
    cUTM other = preset(-117);
    other.Units = units;
    other.set_Lat(50);
    other.set_Lon(-114);
    EXPECT_EQ(other.x(), metres.x()) << units;
  }
}

TEST(UTM, EmptyUnitsAreMetresAndOnlyTheForwardConversionFillsThem) {
  cUTM metres = preset(-117);
  metres.set_Lat(50);
  metres.set_Lon(-114);

  cUTM forward = preset(-117);
  forward.Units.clear();
  forward.set_Lat(50);
  forward.set_Lon(-114);
  // The forward conversion writes its default back into the field; the inverse below uses metres
  // too but leaves the field empty.
  EXPECT_EQ(forward.Units, "M");
  EXPECT_EQ(forward.x(), metres.x());

  cUTM inverse = preset(-117);
  inverse.Units.clear();
  inverse.set_x(metres.x());
  inverse.set_Y(metres.Y());
  EXPECT_EQ(inverse.Units, "");
  EXPECT_NEAR(inverse.Lat(), 50, 1e-8);
}

TEST(UTM, IncompleteParametersStoreAndZeroTheOtherPair) {
  // Without a preset the parameters are incomplete. Each setter stores its value, clears the
  // opposite pair and raises nothing.
  cUTM utm;
  utm.set_Lat(50);
  EXPECT_EQ(utm.Lat(), 50);
  EXPECT_EQ(utm.x(), 0);
  EXPECT_EQ(utm.Y(), 0);
  utm.set_x(12);
  EXPECT_EQ(utm.x(), 12);
  EXPECT_EQ(utm.Lat(), 0);
  EXPECT_EQ(utm.Lon(), 0);

  cUTM no_scale = preset(-117);
  no_scale.set_Lat(50);
  no_scale.set_Lon(-114);
  ASSERT_NE(no_scale.x(), 0);
  no_scale.ScaleFactor = 0;
  // Zeroing the scale changes no coordinate by itself; this call notices it and clears x and Y,
  // while the latitude stays.
  no_scale.set_Lon(-115);
  EXPECT_EQ(no_scale.x(), 0);
  EXPECT_EQ(no_scale.Y(), 0);
  EXPECT_EQ(no_scale.Lat(), 50);
}

TEST(UTM, EachSetterConvertsWithThePartnersCurrentValue) {
  cUTM pair = preset(-117);
  pair.set_Lon(-114);
  pair.set_Lat(50);  // Lat after Lon: the new pair
  cUTM expected = preset(-117);
  expected.set_Lat(50);
  expected.set_Lon(-114);
  EXPECT_EQ(pair.x(), expected.x());
  EXPECT_EQ(pair.Y(), expected.Y());

  cUTM only_lat = preset(-117);
  only_lat.set_Lat(50);  // Lon is still 0
  cUTM zero_lon = preset(-117);
  // Setting 0 explicitly must equal never setting it, which shows that an untouched longitude
  // takes part as 0.
  zero_lon.set_Lon(0);
  zero_lon.set_Lat(50);
  EXPECT_EQ(only_lat.x(), zero_lon.x());
  EXPECT_NE(only_lat.x(), expected.x());
}

TEST(UTM, AFloatingPointFaultIsAnError) {
  cUTM utm = preset(-117);
  try {
    // Raising 1e300 to a power overflows a double; the fault has to arrive as a QuillonError with
    // the overflow number.
    utm.set_x(1e300);
    FAIL() << "converted";
  } catch (const QuillonError& e) {
    EXPECT_EQ(e.number(), err::Overflow);
  }
  // Not-a-number is refused too; only the type of the error is checked here.
  EXPECT_THROW(utm.set_Lat(std::numeric_limits<double>::quiet_NaN()), QuillonError);
}

}  // namespace
}  // namespace quillon
