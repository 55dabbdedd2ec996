/*
 * Checks AsciiWriter by the bytes of the files it writes, then by reading those files back with
 * AsciiReader. Most tests go through write_file, which names the file, writes each entity,
 * finishes and returns the bytes; the header line goes out with the first entity written. Circles
 * and arcs are compared vertex by vertex through xy_lines, and those with a geographic centre
 * against a distance formula that has a test of its own. The last tests convert whole files, once
 * directly and once through ConversionRun, and expect the same entities again.
 */
#include "formats/asc/AsciiWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "formats/asc/AsciiTestSupport.h"
#include "formats/asc/AsciiVocabulary.h"
#include "formats/asc/AsciiReader.h"
#include "formats/register_all.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {
namespace {

using test::cr_lf;
using test::read_file_bytes;
using test::read_entities;
using test::TempDir;
using test::xs;
using test::ys;

// Turns the degrees of the tests into the radians that the standard functions take.
constexpr double kPi = 3.14159265358979323846;

// Writes the entities into name inside dir and returns the file's bytes.
std::string write_file(const TempDir& dir, const std::string& name, std::vector<Entity> entities) {
  test::ScriptedServices services;
  AsciiWriter writer(services);
  writer.set_filename(dir.file(name));
  // write clears the entity it is given, so the list is taken by value and the caller's entities
  // stay as they were.
  for (Entity& e : entities) writer.write(e);
  // The file must be completed before its bytes are read back.
  writer.finish();
  return read_file_bytes(dir.file(name));
}

// The layer stays empty, so the colour word written comes from rgb alone.
Entity polyline(std::vector<std::pair<double, double>> points, std::int32_t rgb) {
  Entity e;
  e.kind = kind::Polyline;
  e.rgb = rgb;
  for (auto [x, y] : points) e.add_vertex(x, y, 0);
  return e;
}

// A circle or arc has its centre as its only vertex; radius and angles stand beside it, the angles
// in degrees.
Entity arc(std::uint8_t type, double cx, double cy, float radius, float start, float end) {
  Entity e;
  e.kind = type;
  e.add_vertex(cx, cy, 0);
  e.radius = radius;
  e.start_angle = start;
  e.end_angle = end;
  return e;
}

// The (x, y) of every XY line of a written file.
std::vector<std::pair<double, double>> xy_lines(const std::string& bytes) {
  // Goes through the bytes line by line and keeps the lines of exactly three fields that begin
  // with XY, so header, block and TEXT lines are passed over.
  std::vector<std::pair<double, double>> points;
  std::size_t start = 0;
  std::vector<std::string_view> fields;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    // A view into bytes, not a copy. A last line without a line end runs to the end of the file.
    const std::string_view line(bytes.data() + start, (end == std::string::npos ? bytes.size() : end) - start);
    start = end == std::string::npos ? bytes.size() : end + 2;
    asc::split_fields(line, ',', fields);
    // The writer puts a space after the comma, as in "XY, 1000.5", which parse_strict accepts.
    if (fields.size() == 3 && fields[0] == "XY") points.emplace_back(parse_strict(fields[1]), parse_strict(fields[2]));
  }
  return points;
}

// ---- the bytes of each record ----

TEST(AsciiWriter, PolylineGivesHeaderLineBlockWithCrLf) {
  // The title is the file name without its extension, and units and scale are empty and 0 by
  // default. Whole numbers are written without a decimal point.
  TempDir dir;
  EXPECT_EQ(write_file(dir, "WELLS.asc", {polyline({{1000.5, 2000.25}, {1001, 2002}}, 255)}),
            cr_lf({"METAFILE,WELLS,,0,0,0", "LINE, , , , ,RED", "XY, 1000.5, 2000.25", "XY, 1001, 2002"}));
}

// The layer is used as the colour only when it is a known colour word and that word's RGB is the
// entity's own. " darkgreen" passes, trimmed and in capitals. WELLS is no colour and BLUE doesn't
// match 255, so both get the palette name nearest to their RGB.
TEST(AsciiWriter, AColourWordOfItsOwnRgbStaysElseTheNearestPaletteName) {
  TempDir dir;
  Entity dark = polyline({{1, 2}}, 100 * 256);  // DARKGREEN: recognised, in no palette
  dark.layer = " darkgreen";
  Entity named = polyline({{1, 2}}, 100 * 256);
  named.layer = "WELLS";
  Entity mismatched = polyline({{1, 2}}, 255);
  mismatched.layer = "BLUE";
  EXPECT_EQ(write_file(dir, "c.asc", {dark, named, mismatched}),
            cr_lf({"METAFILE,c,,0,0,0", "LINE, , , , ,DARKGREEN", "XY, 1, 2", "LINE, , , , ,DARKGRAY", "XY, 1, 2",
                   "LINE, , , , ,RED", "XY, 1, 2"}));
}

// The repeated first vertex of a closed polyline is written as it stands, neither dropped nor
// added. Small numbers use an exponent of two digits, so 1e-5 becomes 1E-05.
TEST(AsciiWriter, ClosedPolylinesArePolygonBlocksLinesAreLineBlocks) {
  TempDir dir;
  Entity closed = polyline({{1, 2}, {3, 4}, {1, 2}}, 255 * 65536);
  closed.closed = 255;
  Entity lines = polyline({{-0.5, 1e-5}}, 0);
  lines.kind = kind::Lines;
  EXPECT_EQ(write_file(dir, "a.asc", {closed, lines}),
            cr_lf({"METAFILE,a,,0,0,0", "POLYGON, , , , ,BLUE", "XY, 1, 2", "XY, 3, 4", "XY, 1, 2", "LINE, , , , ,BLACK",
                  "XY, -0.5, 1E-05"}));
}

// The justification is turned back into letters, 0x10 into LB and 0x21 into CC. The empty field
// before the angle and the one before the colour keep the ten fields that the reader needs to find
// both.
TEST(AsciiWriter, TextGivesOneTextLine) {
  TempDir dir;
  Entity e;
  e.kind = kind::Text;
  e.text = "Well A";
  e.add_vertex(100, 200, 0);
  e.text_size = 10;
  e.text_angle = 45;
  e.justification = 0x10;
  e.rgb = 0;
  Entity centred = e;
  centred.text = "N, 'x'";  // written as it is: the format has no escape
  centred.justification = 0x21;
  centred.text_angle = 12.25;
  centred.rgb = 255 + 256 * 165;
  EXPECT_EQ(write_file(dir, "t.asc", {e, centred}),
            cr_lf({"METAFILE,t,,0,0,0", "TEXT, 'Well A',100,200,10,,45,LB,,BLACK",
                  "TEXT, 'N, 'x'',100,200,10,,12.25,CC,,ORANGE"}));
}

// set_filename leaves the units and scale set before it unchanged. The 30 bytes compared are the
// header of 27 characters, its line end and the first letter of LINE.
TEST(AsciiWriter, PublicHeaderValuesAreWritten) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiWriter writer(services);
  writer.units = "FT";
  writer.map_scale = 25000.5;
  writer.set_filename(dir.file("map.asc"));
  Entity e = polyline({{1, 2}}, 255);
  writer.write(e);
  writer.finish();
  EXPECT_EQ(read_file_bytes(dir.file("map.asc")).substr(0, 30), "METAFILE,map,FT,25000.5,0,0\r\nL");
}

struct TitleCase {
  // A file name and the title expected in its header.
  const char* file;
  const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.file; }

class AsciiTitles : public ::testing::TestWithParam<TitleCase> {};

// The name is cut first and trimmed afterwards: "  well.map" is cut to "  well.m" and becomes
// "well.m", where trimming first would have given "well.map".
TEST_P(AsciiTitles, AreTheFileNameCutToEightAndTrimmed) {
  TempDir dir;
  const std::string bytes = write_file(dir, GetParam().file, {polyline({{1, 2}}, 0)});
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "METAFILE," + std::string(GetParam().title) + ",,0,0,0");
}

// The cases are named by index, because the file names hold spaces and dots that GoogleTest
// doesn't allow in a test name.
INSTANTIATE_TEST_SUITE_P(Names, AsciiTitles,
                         ::testing::Values(TitleCase{"LONGFILENAME.asc", "LONGFILE"}, TitleCase{"ab      xyz.asc", "ab"},
                                           TitleCase{"  well.map.asc", "well.m"}, TitleCase{"noext", "noext"}),
                         [](const auto& info) { return std::to_string(info.index); });

// The caller can fill the same record again for the next entity without clearing it.
TEST(AsciiWriter, EntityIsClearedAfterWriting) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiWriter writer(services);
  writer.set_filename(dir.file("c.asc"));
  Entity e = polyline({{1, 2}, {3, 4}}, 255);
  writer.write(e);
  EXPECT_EQ(e.last_x(), -1);
  EXPECT_EQ(e.kind, 0);
  writer.finish();
}

// An entity of a kind without a record here still brings out the header, since that goes with the
// first call of write whatever the kind. With no call at all the file is created but stays empty.
TEST(AsciiWriter, PointsWriteOnlyTheHeaderAndNoEntityLeavesTheFileEmpty) {
  TempDir dir;
  Entity points = polyline({{1, 2}}, 255);
  points.kind = kind::Points;
  Entity odd = polyline({{1, 2}}, 255);
  odd.kind = 5;
  EXPECT_EQ(write_file(dir, "p.asc", {points, odd}), cr_lf({"METAFILE,p,,0,0,0"}));
  EXPECT_EQ(write_file(dir, "none.asc", {}), "");
}

TEST(AsciiWriter, ReleasedWithoutFinishStillCompletesTheFile) {
  TempDir dir;
  {
    test::ScriptedServices services;
    // The writer ends with this block, so its destructor has to complete the file before the bytes
    // are read below.
    AsciiWriter writer(services);
    writer.set_filename(dir.file("d.asc"));
    Entity e = polyline({{1, 2}}, 255);
    writer.write(e);
  }
  EXPECT_EQ(read_file_bytes(dir.file("d.asc")), cr_lf({"METAFILE,d,,0,0,0", "LINE, , , , ,RED", "XY, 1, 2"}));
}

// The file is created when its name is set, so a bad path shows at once and not at the first
// entity.
TEST(AsciiWriter, UncreatableFileRaisesAnErrorNamingIt) {
  TempDir dir;
  test::ScriptedServices services;
  AsciiWriter writer(services);
  const std::string path = dir.file("missing/folder/out.asc");
  const QuillonError e = test::raised_error([&] { writer.set_filename(path); });
  EXPECT_EQ(e.number(), err::FileAccess);
  EXPECT_EQ(e.where().file, path);
}

// ---- circles and arcs ----

struct ArcCase {
  // An arc and the angles of the vertices it must become, which may run past 360 where the arc
  // crosses 0 degrees.
  const char* name;
  std::uint8_t type;
  float start, end;
  std::vector<double> degrees;  // the angle of every vertex written
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class AsciiArcs : public ::testing::TestWithParam<ArcCase> {};

// The centre lies far outside the range of degrees, so the arc is drawn in plain units as centre
// plus radius times cosine and sine.
TEST_P(AsciiArcs, ExpandInTenDegreeStepsWithAClosingVertex) {
  const ArcCase& c = GetParam();
  TempDir dir;
  const double cx = 500000, cy = 6000000, r = 10;
  const auto points = xy_lines(write_file(dir, "arc.asc", {arc(c.type, cx, cy, static_cast<float>(r), c.start, c.end)}));
  ASSERT_EQ(points.size(), c.degrees.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double a = c.degrees[i] * kPi / 180;
    EXPECT_NEAR(points[i].first, cx + r * std::cos(a), 1e-6) << "vertex " << i;
    EXPECT_NEAR(points[i].second, cy + r * std::sin(a), 1e-6) << "vertex " << i;
  }
}

// The steps 0, 10 and so on to 360 are 37 angles, and the closing one makes 38.
std::vector<double> circle_degrees() {
  std::vector<double> d;
  for (int a = 0; a <= 360; a += 10) d.push_back(a);
  d.push_back(360);  // the closing vertex repeats the 360-degree point
  return d;
}

// The circle ignores its start and end angle. 10 to 45 gives the steps 10 to 40 and then the end
// itself; 350 to 10 passes 0 and closes at 370, the same direction as 10. An arc without sweep
// still gives two vertices, both at its start.
INSTANTIATE_TEST_SUITE_P(
    Angles, AsciiArcs,
    ::testing::Values(ArcCase{"CircleOf38Vertices", kind::Circle, 90, 45, circle_degrees()},
                      ArcCase{"Arc10To45", kind::Arc, 10, 45, {10, 20, 30, 40, 45}},
                      ArcCase{"Arc350To10", kind::Arc, 350, 10, {350, 360, 370}},
                      ArcCase{"ArcOfNoSweep", kind::Arc, 30, 30, {30, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// The format has no circle record, so the circle becomes the XY lines of an ordinary LINE block.
TEST(AsciiWriter, CircleIsALineBlockInItsColour) {
  TempDir dir;
  Entity c = arc(kind::Circle, 500000, 6000000, 10, 0, 0);
  c.rgb = 255;
  const std::string bytes = write_file(dir, "c.asc", {c});
  EXPECT_EQ(bytes.substr(0, bytes.find("XY")), cr_lf({"METAFILE,c,,0,0,0", "LINE, , , , ,RED"}));
  EXPECT_EQ(xy_lines(bytes).size(), 38u);
}

// Vincenty's inverse formula: the distance in metres between two points on the ellipsoid.
double vincenty_distance(double a, double b, double lat1, double lon1, double lat2, double lon2) {
  // Latitudes and longitudes come in degrees, a and b are the semi-axes in metres. The points must
  // differ and must not both lie on the equator, or a division below has 0 as its divisor.
  const double f = (a - b) / a;
  const double L = (lon2 - lon1) * kPi / 180;
  // The reduced latitudes move both points to an auxiliary sphere, where the distance can be taken
  // as an angle.
  const double U1 = std::atan((1 - f) * std::tan(lat1 * kPi / 180));
  const double U2 = std::atan((1 - f) * std::tan(lat2 * kPi / 180));
  const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
  double lambda = L, sigma = 0, sinSigma = 0, cosSigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
  // Solves for the longitude difference on the sphere by putting each result back in, starting
  // from the real difference L. The limit of 200 rounds only guards against a pair that doesn't
  // settle.
  for (int i = 0; i < 200; ++i) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    sinSigma = std::hypot(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cos2Alpha = 1 - sinAlpha * sinAlpha;
    cos2SigmaM = cosSigma - 2 * sinU1 * sinU2 / cos2Alpha;
    const double c = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
    const double previous = lambda;
    lambda = L + (1 - c) * f * sinAlpha *
                     (sigma + c * sinSigma * (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    // At the size of the earth 1e-13 radians are less than a thousandth of a millimetre, far below
    // the tolerances of the tests.
    if (std::fabs(lambda - previous) < 1e-13) break;
  }
  // From here the angle sigma is turned into metres: A scales it from the sphere to the ellipsoid,
  // and deltaSigma corrects it with a series in u2.
  const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
  const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
  const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
  const double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4 *
                        (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                         B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
  return b * A * (sigma - deltaSigma);
}

// Checks the helper by a second, independent way before it is used to judge the writer.
TEST(AsciiWriter, VincentyMatchesTheMeridianArc) {
  // From 50 to 51 degrees north along one meridian: the integral of the meridian's radius of
  // curvature, by Simpson's rule.
  const double a = 6378206.4, b = 6356583.8, e2 = 1 - (b * b) / (a * a);
  // Simpson's rule needs an even number of steps: the weights run 1, 4, 2, 4 and so on to 4, 1.
  const int steps = 1000;
  const double from = 50 * kPi / 180, to = 51 * kPi / 180, h = (to - from) / steps;
  double sum = 0;
  for (int i = 0; i <= steps; ++i) {
    const double s = std::sin(from + i * h);
    // The meridian's radius of curvature at this latitude.
    const double m = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
    sum += m * (i == 0 || i == steps ? 1 : (i % 2 ? 4 : 2));
  }
  EXPECT_NEAR(vincenty_distance(a, b, 50, 10, 51, 10), sum * h / 3, 1e-3);
}

// A centre of (10, 50) is taken as longitude and latitude and the radius as metres, so the
// vertices are offset in degrees. Each must lie within 1 m of 1000 m from the centre.
TEST(AsciiWriter, GeographicCircleLiesItsRadiusInMetresFromTheCentre) {
  TempDir dir;
  const double lon = 10, lat = 50;
  const auto points = xy_lines(write_file(dir, "geo.asc", {arc(kind::Circle, lon, lat, 1000, 0, 0)}));
  ASSERT_EQ(points.size(), 38u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The helper takes latitude before longitude, while x holds the longitude, so second goes
    // before first.
    const double d = vincenty_distance(6378206.4, 6356583.8, lat, lon, points[i].second, points[i].first);
    EXPECT_NEAR(d, 1000, 1) << "vertex " << i << " at " << points[i].first << ", " << points[i].second;
  }
  // Vertex 0 lies east of the centre, vertex 9 (90 degrees) north of it.
  EXPECT_GT(points[0].first, lon);
  EXPECT_NEAR(points[0].second, lat, 1e-6);
  EXPECT_NEAR(points[9].first, lon, 1e-6);
  EXPECT_GT(points[9].second, lat);
}

// The first circle settles it for the rest of the file. The second, with a centre that would count
// as geographic on its own, is then drawn in plain units too; its 38 vertices start at index 38,
// at (10 + 1, 50).
TEST(AsciiWriter, OnceACentreIsNotGeographicArcsStayInTheirOwnUnits) {
  TempDir dir;
  const auto points = xy_lines(
      write_file(dir, "mixed.asc", {arc(kind::Circle, 500000, 6000000, 10, 0, 0), arc(kind::Circle, 10, 50, 1, 0, 0)}));
  ASSERT_EQ(points.size(), 76u);
  // The second circle is drawn around (10, 50) with radius 1 in the entity's own units.
  EXPECT_NEAR(points[38].first, 11, 1e-9);
  EXPECT_NEAR(points[38].second, 50, 1e-9);
}

// ---- read back ----

void expect_same_entities(const std::vector<Entity>& a, const std::vector<Entity>& b) {
  // Ends this function when the counts differ, which keeps the loop within both lists.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("entity " + std::to_string(i));
    EXPECT_EQ(a[i].kind, b[i].kind);
    // Coordinates are compared exactly, so the writer has to print enough digits for each double
    // to come back unchanged.
    EXPECT_EQ(xs(a[i]), xs(b[i]));
    EXPECT_EQ(ys(a[i]), ys(b[i]));
    EXPECT_EQ(a[i].layer, b[i].layer);
    EXPECT_EQ(a[i].rgb, b[i].rgb);
    // Only whether the entity is closed counts, not the value that says so.
    EXPECT_EQ(a[i].closed != 0, b[i].closed != 0);
    // The text fields are compared only for texts, the one kind that carries them through the
    // file.
    if (a[i].kind == kind::Text) {
      EXPECT_EQ(a[i].text, b[i].text);
      EXPECT_EQ(a[i].text_size, b[i].text_size);
      EXPECT_EQ(a[i].text_angle, b[i].text_angle);
      EXPECT_EQ(a[i].justification, b[i].justification);
    }
  }
}

std::vector<Entity> read_file(const std::string& path) {
  test::ScriptedServices services;
  AsciiReader reader(services);
  reader.set_filename(path);
  return read_entities(reader);
}

// The VECTOR comes back as a LINE block, which reads as the same polyline of two vertices.
// 7.000000000001 and -1.5e-7 would change if digits were lost, and "Pad 3, west" tests a comma
// within quotes.
TEST(AsciiWriter, WrittenFileReadsBackAsTheSameEntities) {
  TempDir dir;
  const std::string input = dir.write(
      "in.asc", cr_lf({"METAFILE,IN,,0,0,0", "LINE, , , , ,RED", "XY,1000.5,2000.25", "XY,1001,2002.125",
                      "POLYGON, , , , ,LIGHTBLUE", "XY,-1.5e-7,3", "XY,4,5", "XY,6,7.000000000001",
                      "TEXT, 'Well A',100,200,10,,45,CC,,GREEN", "VECTOR,1,2,3,4,PURPLE", "TEXT,B,1,2,3,,-7.5,RB,,WHITE",
                      "TEXT,'Pad 3, west',5,6,7,,0,LB,,RED"}));
  const std::vector<Entity> first = read_file(input);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[5].text, "Pad 3, west");
  const std::string output = dir.file("out.asc");
  // Passes a copy, so first is still whole for the comparison.
  write_file(dir, "out.asc", first);
  expect_same_entities(read_file(output), first);
}

// Converts the example and then converts the result again. The second run must count the same
// entities and vertices, which shows that writing reaches a stable form.
TEST(AsciiWriter, ExampleFieldMapConvertsAndReadsBackThroughTheRun) {
  TempDir dir;
  const std::string example = std::string(QUILLON_SOURCE_DIR) + "/examples/field.asc";
  FormatRegistry registry;
  register_all_formats(registry);
  test::ScriptedServices services;
  RunHooks hooks;
  ConversionRun run(services, hooks);
  const FormatInfo* asc = registry.by_short_name("asc");
  const RunSummary once = run.run({example, dir.file("once.asc"), asc, asc, {}});
  ASSERT_TRUE(once.checks_passed);
  const RunSummary twice = run.run({dir.file("once.asc"), dir.file("twice.asc"), asc, asc, {}});
  EXPECT_EQ(once.written, twice.written);
  EXPECT_EQ(once.vertices, twice.vertices);

  const std::vector<Entity> original = read_file(example);
  // Polylines and texts together must account for each entity read, so none was dropped or written
  // as another kind.
  EXPECT_EQ(once.written[kind::Polyline] + once.written[kind::Text], static_cast<std::int64_t>(original.size()));
  EXPECT_GE(once.written[kind::Text], 5);
  // The entities are compared and not the bytes, because the title in the header follows the name
  // of each output file.
  expect_same_entities(read_file(dir.file("once.asc")), original);
  expect_same_entities(read_file(dir.file("twice.asc")), original);
  EXPECT_EQ(read_file_bytes(dir.file("once.asc")).substr(0, 29), "METAFILE,once,,0,0,0\r\nPOLYGON");
}

}  // namespace
}  // namespace quillon
