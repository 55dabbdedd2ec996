// The made-up preview inputs of fuzz_preview: the bytes read as their layout says, a short input
// reads as zeros, and a scene is drawn through the conversion run into every kind of picture and
// into the window's, so the fuzz entry reaches the renderer.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <fstream>

#include "RenderTest.h"
#include "preview/PreviewScene.h"

namespace quillon::test {

namespace {

using preview_scene::Scene;
using preview_scene::Target;

// The bytes of a scene, put together as fuzz/preview/PreviewScene.h lays them out.
struct SceneBytes {
  std::string bytes;

  SceneBytes& u8(int v) {
    bytes += static_cast<char>(v & 0xFF);
    return *this;
  }
  SceneBytes& u16(int v) { return u8(v).u8(v >> 8); }
  SceneBytes& i32(std::int32_t v) { return u16(v & 0xFFFF).u16(static_cast<std::uint32_t>(v) >> 16); }
  // A coordinate: a small integer in its tag, an f64 after tag 0, a special value after tag 3.
  SceneBytes& small(int v) { return u8(v + 130); }
  SceneBytes& real(double v) {
    u8(0);
    char raw[8];
    std::memcpy(raw, &v, 8);
    bytes.append(raw, 8);
    return *this;
  }
  SceneBytes& special(int index) { return u8(3).u8(index); }
  SceneBytes& text(const std::string& s) {
    u8(static_cast<int>(s.size()));
    bytes += s;
    return *this;
  }
  SceneBytes& long_text(const std::string& s) {
    u16(static_cast<int>(s.size()));
    bytes += s;
    return *this;
  }

};

// A red line across a 10 by 10 map, with its layer, and nothing else in the entity.
SceneBytes& red_line(SceneBytes& b) {
  b.u8(kind::Polyline).u8(0).u8(0).i32(255).text("ROADS").long_text("");
  b.small(0).small(0).small(0).small(0).i32(0);
  return b.u16(2).small(0).small(5).small(10).small(5);
}

std::string write_scene(const QTemporaryDir& dir, const std::string& bytes) {
  const std::string path = dir.filePath("input.scene").toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

bool has_colour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

}  // namespace

class PreviewSceneTest : public QObject {
  Q_OBJECT
 private slots:
  void every_field_reads_as_laid_out() {
    SceneBytes b;
    b.u8(1 | 4 | 8 | 32).u8(3 | 2 << 2);  // legend, stated, layers, black; the window at 48x64
    b.small(-5).real(0.25).special(1).small(100);
    b.u8(2).text("A").text("BC");
    b.u8(255).u8(0).u8(255).u16(-3 & 0xFFFF).u16(7).u8(0x81).u16(9);
    b.u8(kind::Arc).u8(255).u8(0x21).i32(0x00FF00).text("L").long_text("Well");
    b.real(2.5).small(10).small(-20).special(0).i32(-7);
    b.u16(1).small(1).special(10);
    const Scene scene = preview_scene::decode(b.bytes);

    QVERIFY(scene.options.legend);
    QVERIFY(scene.options.scale_bar);
    QVERIFY(!scene.options.smooth_small_text);
    QCOMPARE(scene.options.background, QColor(Qt::black));
    QVERIFY(scene.target == Target::Window);
    QCOMPARE(scene.size, QSize(48, 64));
    QVERIFY(scene.stated.has_value());
    QCOMPARE(scene.stated->min_x, -5.0);
    QCOMPARE(scene.stated->min_y, 0.25);
    QCOMPARE(scene.stated->max_x, HUGE_VAL);
    QCOMPARE(scene.stated->max_y, 100.0);
    QCOMPARE(scene.options.layers, (std::vector<std::string>{"A", "BC"}));
    QCOMPARE(scene.zoom, 1e5);
    QCOMPARE(scene.about, QPointF(0, 64));
    QCOMPARE(scene.pan, QPointF(-3, 7));
    QCOMPARE(scene.shown, (std::vector<bool>{false, true, true, true, true, true, true, false}));
    QCOMPARE(scene.budget, std::size_t{10 * 32});

    QCOMPARE(scene.entities.size(), std::size_t{1});
    const Entity& e = scene.entities[0];
    QCOMPARE(e.kind, kind::Arc);
    QCOMPARE(e.closed, std::uint8_t{255});
    QCOMPARE(e.justification, std::uint8_t{0x21});
    QCOMPARE(e.rgb, 0x00FF00);
    QCOMPARE(e.layer, std::string("L"));
    QCOMPARE(e.text, std::string("Well"));
    QCOMPARE(e.radius, 2.5f);
    QCOMPARE(e.start_angle, 10.0f);
    QCOMPARE(e.end_angle, -20.0f);
    QVERIFY(std::isnan(e.text_angle));
    QCOMPARE(e.text_size, -7);
    QCOMPARE(e.last_vertex(), 0);
    QCOMPARE(e.x(0), 1.0);
    QVERIFY(e.y(0) == 0 && std::signbit(e.y(0)));  // negative zero
  }

  void a_short_input_reads_as_zeros() {
    const Scene none = preview_scene::decode(std::string());
    QVERIFY(none.target == Target::Png);
    QCOMPARE(none.size, QSize(64, 48));
    QVERIFY(none.entities.empty());
    // An entity cut off after its kind: every other field 0, no vertex.
    const Scene cut = preview_scene::decode(std::string("\x00\x00\x02", 3));
    QCOMPARE(cut.entities.size(), std::size_t{1});
    QCOMPARE(cut.entities[0].kind, kind::Polyline);
    QCOMPARE(cut.entities[0].last_vertex(), -1);
    QCOMPARE(cut.entities[0].rgb, 0);
  }

  void every_target_draws_through_the_run_data() {
    QTest::addColumn<int>("target");
    QTest::newRow("png") << 0;
    QTest::newRow("svg") << 1;
    QTest::newRow("pdf") << 2;
    QTest::newRow("window") << 3;
  }
  void every_target_draws_through_the_run() {
    QFETCH(int, target);
    QTemporaryDir dir;
    SceneBytes b;
    b.u8(2).u8(target);  // no scale bar: on a picture this small its band would cover the line
    if (target == 3) b.u8(76).u8(128).u8(128).u16(0).u16(0).u8(0).u16(0xFFFF);  // a little magnified
    red_line(b);
    const std::string path = write_scene(dir, b.bytes);
    const preview_scene::Drawing drawing = preview_scene::draw_scene_file(path, dir.path().toStdString());
    QVERIFY(drawing.result.checks_passed);
    QCOMPARE(drawing.result.drawn[kind::Polyline], std::int64_t{1});
    QCOMPARE(drawing.result.layers.size(), std::size_t{1});
    static const char* const kPictures[] = {"picture.png", "picture.svg", "picture.pdf"};
    if (target == 3) {
      QCOMPARE(drawing.image.size(), QSize(64, 48));
      QVERIFY(has_colour(drawing.image, qRgb(255, 0, 0)));
      return;
    }
    const QString picture = dir.filePath(kPictures[target]);
    QVERIFY(QFile(picture).size() > 0);
    if (target == 0) QVERIFY(has_colour(QImage(picture), qRgb(255, 0, 0)));
    if (target == 1) {
      QFile svg(picture);
      QVERIFY(svg.open(QIODevice::ReadOnly));
      QVERIFY(svg.readAll().contains("#ff0000"));
    }
  }
};

QUILLON_RENDER_TEST(PreviewSceneTest)

}  // namespace quillon::test

#include "test_preview_scene.moc"
