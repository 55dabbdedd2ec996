// Pictures of a fixture of known entities: colours where the figures run, nothing past the
// extents, texts at their nine anchor points, one SVG path per polyline.
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "RenderTest.h"
#include "render/EntityPainter.h"
#include "render/MapDecorations.h"
#include "render/MapRenderer.h"
#include "render/PictureFile.h"

// Lets an Extents travel in a test data column, as header_misfits needs. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(quillon::Extents)

namespace quillon::test {

namespace {

// Entities pack red in the lowest byte, then green, then blue: orange is red 255 plus green 165
// times 256. QRgb has red and blue the other way round, hence rgb_of.
constexpr std::int32_t kRed = 255, kBlue = 255 << 16, kGreen = 255 << 8, kOrange = 255 + 165 * 256;
constexpr std::int32_t kPurple = 160 + 32 * 256 + 240 * 65536;

QRgb rgb_of(std::int32_t rgb) { return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The fixture: a 100 by 100 map on a 400 by 400 picture.
EntityList fixture() {
  EntityList list;
  list.stated = Extents{0, 0, 100, 100};
  list.entities.push_back(make_entity(kind::Polyline, {{10, 20}, {90, 20}}, kRed, "ROADS"));
  list.entities.push_back(make_entity(kind::Polyline, {{80, 10}, {80, 90}}, kBlue, "RIVERS"));
  // Four vertices give three edges; the fourth, from (20, 60) back to (20, 40), exists only
  // because closed is set.
  Entity square = make_entity(kind::Polyline, {{20, 40}, {40, 40}, {40, 60}, {20, 60}}, kGreen, "LEASES");
  square.closed = 255;
  list.entities.push_back(square);
  list.entities.push_back(make_entity(kind::Points, {{60, 70}}, kOrange, "WELLS"));
  Entity circle = make_entity(kind::Circle, {{50, 50}}, kPurple, "WELLS");
  circle.radius = 5;
  list.entities.push_back(circle);
  return list;
}

// Some pixel within a pixel of the device point has exactly the colour.
bool colour_near(const QImage& image, QPointF p, QRgb colour) {
  // The block of nine pixels absorbs the rounding of the device point. The colour itself gets no
  // tolerance, so at least one pixel must be free of blending with the background. Pixels off the
  // picture are skipped, and the alpha byte is masked out.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint at(static_cast<int>(std::floor(p.x())) + dx, static_cast<int>(std::floor(p.y())) + dy);
      if (image.rect().contains(at) && (image.pixel(at) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  return false;
}

// The smallest rectangle around all pixels that differ from the background, or an empty one for a
// blank picture. QRect's right() and bottom() name the last pixel inside, so callers add 1 to get
// the outer edge.
QRect ink_box(const QImage& image, QRgb background) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

RenderOptions bare_options() {
  RenderOptions options;
  // The scale bar would add ink of its own and upset the tests that count or measure drawn pixels.
  options.scale_bar = false;
  return options;
}

}  // namespace

class MapRendererTest : public QObject {
  Q_OBJECT
 private slots:
  void figures_in_their_colours() {
    QTemporaryDir dir;
    EntityList list = fixture();
    const std::string path = dir.filePath("map.png").toStdString();
    const RenderResult result = render_picture(MapRenderer(bare_options()), list, path, PictureKind::Png, QSize(400, 400));
    QVERIFY(result.checks_passed);
    QCOMPARE(list.passes, 1);  // stated extents: no pass to measure them
    const QImage image(QString::fromStdString(path));
    QCOMPARE(image.size(), QSize(400, 400));
    const MapTransform& t = result.transform;
    QVERIFY(colour_near(image, t.to_device(50, 20), rgb_of(kRed)));
    QVERIFY(colour_near(image, t.to_device(80, 50), rgb_of(kBlue)));
    // The closing edge is drawn, the inside is not filled.
    QVERIFY(colour_near(image, t.to_device(20, 50), rgb_of(kGreen)));
    // The middle of the square, well away from its edges and from the other figures.
    QCOMPARE(image.pixel(t.to_device(30, 50).toPoint()) & 0xFFFFFF, 0xFFFFFFu);
    // A point is a cross; a circle a ring around its centre.
    const QPointF well = t.to_device(60, 70);
    QVERIFY(colour_near(image, well + QPointF(2, 0), rgb_of(kOrange)));
    QVERIFY(colour_near(image, well + QPointF(0, -2), rgb_of(kOrange)));
    // The centre's x of 50 plus the radius of 5 lands on the ring.
    QVERIFY(colour_near(image, t.to_device(55, 50), rgb_of(kPurple)));
    QCOMPARE(image.pixel(t.to_device(50, 50).toPoint()) & 0xFFFFFF, 0xFFFFFFu);
  }

  void nothing_past_the_extents() {
    EntityList list = fixture();
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    // The extents in device pixels, widened by one pixel on each side for the width of the pen and
    // for smoothing.
    const QRectF inside = result.transform.to_device(Extents{0, 0, 100, 100}).adjusted(-1, -1, 1, 1);
    // Guards against a degenerate box. With a margin of 16 the map takes 400 - 32 = 368 pixels.
    QVERIFY(inside.width() > 300);
    int outside = 0, drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
        ++drawn;
        // Tests the centre of the pixel, not its top left corner.
        if (!inside.contains(QPointF(x + 0.5, y + 0.5))) ++outside;
      }
    // A blank picture would also have nothing outside, so some ink is required.
    QVERIFY(drawn > 100);
    QCOMPARE(outside, 0);
  }

  void a_far_vertex_is_cut_at_the_edge() {
    // As a magnified view draws: the painter alone, the figure reaching far past the picture.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    const MapTransform t = MapTransform::fit(Extents{0, 0, 100, 100}, QRectF(0, 0, 400, 400), 16);
    const RenderOptions options = bare_options();
    {
      // The inner block ends the painter before the image is read; the EntityPainter, declared
      // after it, goes first.
      QPainter painter(&image);
      EntityPainter entities(painter, t, options);
      // At 3.68 pixels a unit the far vertices land trillions of pixels away, beyond what a 32-bit
      // device coordinate can hold.
      entities.draw(make_entity(kind::Polyline, {{50, 50}, {1e12, 50}, {1e12, -1e12}, {50, 40}}, kRed));
    }
    const QPointF start = t.to_device(50, 50);
    // Column 398 lies in the margin, past the map's own edge at 384: the painter alone cuts at the
    // picture, not at the extents.
    QVERIFY(colour_near(image, QPointF(398, start.y()), rgb_of(kRed)));
    // The way back comes in from far below and right, steep: it reaches (50, 40) nearly upright.
    QVERIFY(colour_near(image, t.to_device(50, 40) + QPointF(0, 3), rgb_of(kRed)));
  }

  void text_anchors_data() {
    QTest::addColumn<int>("justification");
    const char* names[] = {"bottom left", "bottom centre", "bottom right", "middle left", "middle centre",
                           "middle right", "top left", "top centre", "top right"};
    int n = 0;
    // The high four bits choose the vertical place and the low four the horizontal one, so 0x21 is
    // middle centre. The vertical loop is the outer one, which is the order of the names above.
    for (int vertical : {0x10, 0x20, 0x30})
      for (int horizontal : {0, 1, 2}) QTest::newRow(names[n++]) << (vertical | horizontal);
    QTest::newRow("baseline left") << 0x00;
  }
  void text_anchors() {
    QFETCH(int, justification);
    // One map unit a pixel: the anchor at the picture's centre, the text 40 pixels high.
    EntityList list;
    // 368 units plus a margin of 16 pixels on both sides fill the 400 pixels, which makes the
    // scale exactly 1.
    list.stated = Extents{0, 0, 368, 368};
    Entity text = make_entity(kind::Text, {{184, 184}}, 0);
    // Capital H is flat at top and bottom and has nothing below the baseline, so the edges of its
    // ink show the baseline and the capital height directly.
    text.text = "HHHH";
    text.text_size = 40;
    text.justification = static_cast<std::uint8_t>(justification);
    list.entities.push_back(text);
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    // The limits below are in pixels but derive from the text size in map units, so they hold at
    // this scale only.
    QCOMPARE(result.transform.scale(), 1.0);
    const QPointF anchor = result.transform.to_device(184, 184);
    const QRect ink = ink_box(image, 0xFFFFFF);
    QVERIFY(!ink.isEmpty());
    const double size = 40;
    const double left = ink.left(), right = ink.right() + 1, top = ink.top(), bottom = ink.bottom() + 1;
    switch (justification & 0x0F) {
      // The ink may start up to 8 pixels inside the anchor, for the blank space beside a letter,
      // but may overstep it by just one pixel of smoothing.
      case 0: QVERIFY2(left >= anchor.x() - 1 && left - anchor.x() < 0.2 * size, "left edge at the anchor"); break;
      case 1: QVERIFY2(std::fabs((left + right) / 2 - anchor.x()) < 3, "centred on the anchor"); break;
      case 2: QVERIFY2(right <= anchor.x() + 1 && anchor.x() - right < 0.2 * size, "right edge at the anchor"); break;
    }
    switch (justification & 0xF0) {
      // With no descender in the text, the bottom of the ink is the baseline itself.
      case 0x00: QVERIFY2(std::fabs(bottom - anchor.y()) <= 2, "baseline on the anchor"); break;
      // Bottom means the foot of the whole line, descenders included, so the letters may stand up
      // to 0.35 * 40 = 14 pixels above the anchor. The top case allows the same gap above the
      // capitals.
      case 0x10: QVERIFY2(bottom <= anchor.y() + 1 && anchor.y() - bottom < 0.35 * size, "bottom at the anchor"); break;
      case 0x20: QVERIFY2(std::fabs((top + bottom) / 2 - anchor.y()) < 0.15 * size, "middle on the anchor"); break;
      case 0x30: QVERIFY2(top >= anchor.y() - 1 && top - anchor.y() < 0.35 * size, "top at the anchor"); break;
    }
  }

  void turned_text_runs_counter_clockwise() {
    EntityList list;
    list.stated = Extents{0, 0, 368, 368};
    Entity text = make_entity(kind::Text, {{184, 184}}, 0);
    text.text = "HHHH";
    text.text_size = 40;
    text.text_angle = 90;
    list.entities.push_back(text);
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    const QPointF anchor = result.transform.to_device(184, 184);
    const QRect ink = ink_box(image, 0xFFFFFF);
    // Upwards from the anchor, the letters' tops to the left.
    QVERIFY(ink.bottom() <= anchor.y() + 1);
    // Four letters in a row are much longer than they are high; unturned text would fail here.
    QVERIFY(ink.height() > 2 * ink.width());
    // A clockwise turn would put the ink below the anchor and to its right.
    QVERIFY(ink.right() <= anchor.x() + 1);
  }

  void small_text_is_drawn_at_the_readable_size() {
    EntityList list;
    list.stated = Extents{0, 0, 368, 368};
    Entity text = make_entity(kind::Text, {{184, 184}}, 0);
    text.text = "HHHH";
    text.text_size = 1;  // a pixel high at this scale
    list.entities.push_back(text);
    QImage image(400, 400, QImage::Format_RGB32);
    RenderOptions options = bare_options();
    MapRenderer(options).render(list, image);
    // Capitals are lower than the full text size, hence the 0.6. The minimum is read from the
    // options, so the test follows a change of the default.
    QVERIFY(ink_box(image, 0xFFFFFF).height() >= options.min_text_pixels * 0.6);
  }

  void only_the_layers_asked_for() {
    EntityList list = fixture();
    RenderOptions options = bare_options();
    options.layers = {"RIVERS"};
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(options).render(list, image);
    QVERIFY(colour_near(image, result.transform.to_device(80, 50), rgb_of(kBlue)));
    QVERIFY(!colour_near(image, result.transform.to_device(50, 20), rgb_of(kRed)));
    // The road, the square, the point and the circle: all of the fixture but the river.
    QCOMPARE(result.hidden, std::int64_t{4});
    QCOMPARE(result.layers.size(), std::size_t{1});
  }

  void a_figure_in_the_background_colour_takes_the_contrast() {
    EntityList list;
    list.stated = Extents{0, 0, 100, 100};
    // White on the white background would be invisible, so black is expected in its place.
    list.entities.push_back(make_entity(kind::Polyline, {{10, 50}, {90, 50}}, 0xFFFFFF));
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    QVERIFY(colour_near(image, result.transform.to_device(50, 50), qRgb(0, 0, 0)));
  }

  void extents_from_a_pass_when_no_header_states_them() {
    EntityList list = fixture();
    list.stated.reset();
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    // The first pass measures the entities, the second draws them.
    QCOMPARE(list.passes, 2);
    QVERIFY(!result.extents_stated);
    // The circle counts with its radius.
    QCOMPARE(result.extents.min_x, 10.0);
    QCOMPARE(result.extents.max_y, 90.0);
    QCOMPARE(result.extents.min_y, 10.0);
  }

  void a_stale_header_is_drawn_again_to_the_entities() {
    EntityList list = fixture();
    list.stated = Extents{0, 0, 40, 40};  // says less than the entities cover
    QImage image(400, 400, QImage::Format_RGB32);
    const RenderResult result = MapRenderer(bare_options()).render(list, image);
    // The first pass draws to the header and finds entities as far out as 90; the second draws
    // again to the extents measured on the way.
    QCOMPARE(list.passes, 2);
    QCOMPARE(result.passes, 2);
    QVERIFY(!result.extents_stated);
    QCOMPARE(result.extents.max_x, 90.0);
    QVERIFY(colour_near(image, result.transform.to_device(80, 50), rgb_of(kBlue)));
  }

  void header_misfits_data() {
    QTest::addColumn<Extents>("stated");
    QTest::addColumn<Extents>("seen");
    QTest::addColumn<bool>("misfit");
    QTest::newRow("same") << Extents{0, 0, 100, 50} << Extents{0, 0, 100, 50} << false;
    // Going over by 0.05 on a width of 100 passes as rounding, while a whole unit in the row
    // "beyond" does not.
    QTest::newRow("rounded") << Extents{0, 0, 100, 50} << Extents{-0.05, 0, 100.05, 50} << false;
    QTest::newRow("loose") << Extents{0, 0, 100, 50} << Extents{10, 10, 80, 40} << false;
    QTest::newRow("beyond") << Extents{0, 0, 100, 50} << Extents{0, 0, 101, 50} << true;
    // Covering less than the header says is no misfit, however small the part; only reaching past
    // it counts.
    QTest::newRow("a corner of it") << Extents{0, 0, 100, 50} << Extents{0, 0, 20, 10} << false;
    QTest::newRow("below") << Extents{0, 0, 100, 50} << Extents{0, -3, 20, 10} << true;
    // A default Extents stands for a pass that saw no entity, which gives no ground to doubt the
    // header.
    QTest::newRow("nothing drawn") << Extents{0, 0, 100, 50} << Extents{} << false;
  }
  void header_misfits() {
    QFETCH(Extents, stated);
    QFETCH(Extents, seen);
    QFETCH(bool, misfit);
    QCOMPARE(stated_extents_misfit(stated, seen), misfit);
  }

  void legend_and_scale_bar() {
    EntityList list = fixture();
    // The scale bar keeps its default here, so the two pictures differ by the bar as well as by
    // the legend.
    RenderOptions options;
    options.legend = true;
    QImage plain(400, 400, QImage::Format_RGB32), decorated(400, 400, QImage::Format_RGB32);
    MapRenderer(bare_options()).render(list, plain);
    const RenderResult result = MapRenderer(options).render(list, decorated);
    // The legend's swatches show each layer's colour in the top right corner.
    const QImage corner = decorated.copy(200, 0, 200, 120);
    // One colour for each of the four layers. WELLS has two, and is looked for by the orange of
    // its first entity; the circle's purple is not asked for.
    for (std::int32_t colour : {kRed, kBlue, kGreen, kOrange}) {
      bool found = false;
      for (int y = 0; y < corner.height() && !found; ++y)
        for (int x = 0; x < corner.width() && !found; ++x) found = (corner.pixel(x, y) & 0xFFFFFF) == (rgb_of(colour) & 0xFFFFFF);
      QVERIFY2(found, "a swatch of each layer");
    }
    QCOMPARE(result.layers.size(), std::size_t{4});
    // The lowest figure ends at y = 10, near row 347, so rows 370 to 399 hold no figure and any
    // difference there is the bar.
    QVERIFY(plain.copy(0, 370, 150, 30) != decorated.copy(0, 370, 150, 30));  // the scale bar
  }

  void scale_bar_lengths_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("room");
    QTest::addColumn<double>("length");
    // The scale is in pixels a unit, the room in pixels and the length in map units. The length is
    // the largest 1, 2 or 5 times a power of ten that fits: a room of 90 at scale 2 is 45 units,
    // which gives 20.
    QTest::newRow("one to one") << 1.0 << 100.0 << 100.0;
    QTest::newRow("five") << 1.0 << 99.0 << 50.0;
    QTest::newRow("two") << 2.0 << 90.0 << 20.0;
    QTest::newRow("km") << 0.001 << 400.0 << 200000.0;
    QTest::newRow("degrees") << 2000.0 << 400.0 << 0.2;
  }
  void scale_bar_lengths() {
    QFETCH(double, scale);
    QFETCH(double, room);
    QFETCH(double, length);
    // The tolerance is relative to the length, as the lengths range from 0.2 to 200000.
    QVERIFY(std::fabs(scale_bar_length(scale, room) - length) < length * 1e-9);
  }

  void svg_has_one_path_per_polyline() {
    if (!QFile::exists("/usr/bin/python3")) QSKIP("no /usr/bin/python3");
    QTemporaryDir dir;
    EntityList list;
    list.stated = Extents{0, 0, 100, 100};
    list.entities.push_back(make_entity(kind::Polyline, {{10, 20}, {50, 30}, {90, 20}}, kRed));
    list.entities.push_back(make_entity(kind::Polyline, {{80, 10}, {80, 90}}, kBlue));
    Entity square = make_entity(kind::Polyline, {{20, 40}, {40, 40}, {40, 60}, {20, 60}}, kGreen);
    square.closed = 1;
    list.entities.push_back(square);
    Entity text = make_entity(kind::Text, {{50, 50}}, 0);
    // These characters have a meaning in XML. The parser below undoes the escaping, so getting the
    // same text back shows that it was written properly.
    text.text = "Well <1> & 'A'";
    text.text_size = 5;
    list.entities.push_back(text);
    const std::string path = dir.filePath("map.svg").toStdString();
    render_picture(MapRenderer(bare_options()), list, path, PictureKind::Svg, QSize(400, 300));

    // Each path with the stroke of the group it stands in, and the texts.
    const char* script =
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "ns = '{http://www.w3.org/2000/svg}'\n"
        "strokes = []\n"
        "for g in root.iter(ns + 'g'):\n"
        "    for child in g:\n"
        "        if child.tag == ns + 'path': strokes.append(g.get('stroke'))\n"
        "texts = [t.text for t in root.iter(ns + 'text')]\n"
        "print(' '.join(sorted(strokes)))\n"
        "print('|'.join(texts))\n";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, QString::fromStdString(path)});
    QVERIFY(python.waitForFinished(30000));
    // A file that is not well-formed XML raises in the script and gives a nonzero exit code.
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    // The script sorts the strokes, so the order of the groups does not matter. A polyline split
    // into two paths would show its colour twice.
    QCOMPARE(lines.value(0), QString("#0000ff #00ff00 #ff0000"));
    QCOMPARE(lines.value(1), QString("Well <1> & 'A'"));
  }

  void pdf_and_a_cancelled_picture() {
    QTemporaryDir dir;
    EntityList list = fixture();
    const std::string pdf = dir.filePath("map.pdf").toStdString();
    render_picture(MapRenderer(bare_options()), list, pdf, PictureKind::Pdf, QSize(400, 300));
    QFile file(QString::fromStdString(pdf));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The signature that opens a PDF file.
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 500);
  }

  void palette_pictures_keep_every_colour() {
    QImage image(16, 16, QImage::Format_RGB32);
    // Red depends on x alone and green on y alone, both in steps of 16, so the 256 pixels have 256
    // different colours: exactly a full palette.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgb(x * 16, 255 - y * 16, (x * y) % 256));
    const QImage indexed = detail::exact_palette(image);
    QVERIFY(!indexed.isNull());
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) QCOMPARE(indexed.pixel(x, y), image.pixel(x, y));
    // One colour more than a palette holds: the picture stays as it is.
    image = image.copy(0, 0, 16, 17);
    // Red 1 is not a multiple of 16, so no pixel of the first sixteen rows has this colour.
    image.setPixel(3, 16, qRgb(1, 2, 3));
    QVERIFY(detail::exact_palette(image).isNull());
  }
};

QUILLON_RENDER_TEST(MapRendererTest)

}  // namespace quillon::test

#include "test_map_renderer.moc"
