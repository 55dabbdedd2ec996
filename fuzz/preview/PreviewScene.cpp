/*
 * Turns a scene file's bytes into a drawing description and its entities, then draws them through
 * the conversion run. decode() is the single interpreter of the bytes: draw_scene_file() calls it
 * for the target, size and options, while SceneReader calls it again, on the same path, for the
 * entities and the stated extents. The file therefore has to stay unchanged until the drawing is
 * done. Picture targets go to render_picture(); the window target is recorded first and replayed
 * into an image.
 */
#include "preview/PreviewScene.h"

#include <QPainter>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "core/ConversionRun.h"
#include "render/EntityPainter.h"
#include "render/MapDecorations.h"
#include "render/MapRecording.h"
#include "render/PictureFile.h"
#include "render/RunEntitySource.h"

namespace quillon::preview_scene {

namespace {

// Caps the entities of one scene, so a long input cannot make a single drawing arbitrarily slow;
// bytes after the last one taken are ignored.
constexpr std::size_t kMaxEntities = 512;

// Values that readers meet in hostile files and that arithmetic on coordinates trips over.
constexpr double kSpecial[] = {
    std::numeric_limits<double>::quiet_NaN(),
    HUGE_VAL,
    -HUGE_VAL,
    DBL_MAX,
    -DBL_MAX,
    1e308,
    -1e308,
    DBL_MIN,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    -0.0,
    1e15,
    -1e15,
    1e20,
    -1e20,
    9007199254740993.0,
    1e-300,
    FLT_MAX,
    3.5e38,
    1e6,
    -1e6,
    16777217,
    2147483648.0,
    -2147483649.0,
    0.5,
    1e-9,
    360,
    -360,
    1e10,
};

// A cursor over borrowed bytes, which must outlive it. Reads past the end yield 0 or a shortened
// string instead of failing, which is what lets decode() accept input cut off anywhere.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}

  bool empty() const { return m_left == 0; }
  std::uint8_t u8() { return m_left ? (--m_left, *m_data++) : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
  std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  // Copying the bits lets through every pattern, NaN payloads and infinities included.
  double f64() {
    const std::uint64_t bits = u32() | (static_cast<std::uint64_t>(u32()) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  float f32() {
    const std::uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A length beyond the remaining bytes is cut to them: length 200 with 5 bytes left gives 5
  // characters and leaves the cursor at the end.
  std::string text(std::size_t length) {
    const std::size_t n = std::min(length, m_left);
    std::string out(reinterpret_cast<const char*>(m_data), n);
    m_data += n;
    m_left -= n;
    return out;
  }
  std::string string() { return text(u8()); }
  // With the input used up the tag reads as 0 and so does the f64 after it, giving 0.0.
  double coordinate() {
    const std::uint8_t tag = u8();
    switch (tag) {
      case 0: return f64();
      case 1: return f32();
      case 2: return i32();
      // The modulo makes any byte a valid index: with 29 values, byte 30 picks the second,
      // infinity. Adding or reordering values changes what stored scene files mean.
      case 3: return kSpecial[u8() % std::size(kSpecial)];
      // Tags 4 to 255 cover -126 to 125 in one byte; 130 is 0 and 131 is 1.
      default: return tag - 130.0;
    }
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_left;
};

// Indexed by two bits of the target byte, so it needs exactly four entries.
constexpr QSize kSizes[] = {{64, 48}, {1, 1}, {48, 64}, {301, 2}};

// A file that cannot be opened gives an empty string, which decodes to a 64x48 PNG scene without
// entities.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entities of a scene file, in their order.
class SceneReader : public Reader {
 public:
  void set_filename(const std::string& path) override {
    m_filename = path;
    m_entities = decode(read_bytes(path)).entities;
    m_next = 0;
  }
  const std::string& filename() const override { return m_filename; }
  // Past the last entity the argument is left untouched.
  void next_entity(Entity& entity) override {
    if (m_next < m_entities.size()) entity = m_entities[m_next++];
  }
  double progress() const override {
    return m_entities.empty() ? 100 : 100.0 * static_cast<double>(m_next) / static_cast<double>(m_entities.size());
  }
  bool at_end() const override { return m_next >= m_entities.size(); }
  // Decodes the path it is given rather than using the reader's state, so it works before
  // set_filename() and does not move the reading position.
  std::optional<Extents> stated_extents(const std::string& path) const override {
    const std::optional<Extents> stated = decode(read_bytes(path)).stated;
    // As the readers of real headers do: only plausible extents count.
    if (stated && stated->plausible()) return stated;
    return std::nullopt;
  }

 private:
  std::string m_filename;
  std::vector<Entity> m_entities;
  std::size_t m_next = 0;
};

// Answers every question with its default.
class SceneServices : public Services {
 public:
  bool offer_line_end_repair() const override { return false; }
  MsgResult message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) override {
    return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::OK;
  }
};

// The preview window's way: a recording of the entities, then its replay into the view.
Drawing draw_as_window(const Scene& scene, RunEntitySource& source) {
  Drawing drawing;
  const MapExtents extents = MapRenderer::find_extents(source);
  // Without extents there is nothing to fit a view to; the image stays null.
  if (!extents.found) return drawing;
  auto recording = std::make_unique<MapRecording>(extents.extents, 16384, scene.budget);
  RunSummary summary = source.run(*recording, EntitySource::Pass::Drawing);
  // Stated extents are only a header's claim. If the entities seen do not fit them, the run is
  // repeated into a recording laid out over what was seen.
  if (extents.stated && summary.checks_passed && stated_extents_misfit(extents.extents, recording->seen())) {
    const Extents seen = recording->seen();
    recording = std::make_unique<MapRecording>(seen, 16384, scene.budget);
    summary = source.run(*recording, EntitySource::Pass::Drawing);
  }
  drawing.result.summary = summary;
  drawing.result.checks_passed = summary.checks_passed;
  // Tests the last run made, which may be the repeat; the summary is already stored for the
  // caller.
  if (!summary.checks_passed) return drawing;

  const QRectF area(QPointF(0, 0), QSizeF(scene.size));
  const MapTransform view =
      MapTransform::fit(recording->extents(), area, scene.options.margin).zoomed(scene.zoom, scene.about).panned(scene.pan);
  drawing.image = QImage(scene.size, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels, so it is filled before painting.
  drawing.image.fill(scene.options.background);
  QPainter painter(&drawing.image);
  EntityPainter entities(painter, view, scene.options);
  recording->replay(entities, scene.shown);
  draw_scale_bar(painter, area, view, scene.options.background);
  drawing.result.transform = view;
  drawing.result.extents = recording->extents();
  drawing.result.seen = entities.seen();
  drawing.result.drawn = entities.drawn();
  drawing.result.layers = entities.layers();
  return drawing;
}

}  // namespace

Scene decode(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  Scene scene;
  const std::uint8_t flags = in.u8(), target = in.u8();
  scene.target = static_cast<Target>(target & 3);
  scene.size = kSizes[(target >> 2) & 3];
  scene.options.legend = (flags & 1) != 0;
  scene.options.scale_bar = (flags & 2) == 0;
  scene.options.smooth_small_text = (flags & 16) != 0;
  if (flags & 32) scene.options.background = Qt::black;
  if (flags & 4) {
    Extents stated;
    stated.min_x = in.coordinate();
    stated.min_y = in.coordinate();
    stated.max_x = in.coordinate();
    stated.max_y = in.coordinate();
    scene.stated = stated;
  }
  // Stopping at the end of the input keeps a count of 255 followed by two strings from adding 253
  // empty names.
  if (flags & 8)
    for (int n = in.u8(); n > 0 && !in.empty(); --n) scene.options.layers.push_back(in.string());
  if (scene.target == Target::Window) {
    // Byte 0 gives 0.01 and byte 255 gives 100,000.
    scene.zoom = std::pow(10.0, in.u8() / 255.0 * 7 - 2);
    const double about_x = in.u8(), about_y = in.u8();
    scene.about = QPointF(about_x * scene.size.width() / 255.0, about_y * scene.size.height() / 255.0);
    const double pan_x = in.i16(), pan_y = in.i16();
    scene.pan = QPointF(pan_x, pan_y);
    const std::uint8_t hidden = in.u8();
    // A hidden byte of 5 (binary 101) hides layers 0 and 2.
    for (int i = 0; i < 8; ++i) scene.shown.push_back((hidden >> i & 1) == 0);
    // Adding one keeps the budget above zero: 32 bytes to 2 MiB.
    scene.budget = (static_cast<std::size_t>(in.u16()) + 1) * 32;
  }
  // Each pass consumes at least the kind byte, so the loop ends. An entity cut short is kept, its
  // absent fields zero or empty.
  while (!in.empty() && scene.entities.size() < kMaxEntities) {
    Entity e;
    e.kind = in.u8();
    e.closed = in.u8();
    e.justification = in.u8();
    e.rgb = in.i32();
    e.layer = in.string();
    e.text = in.text(in.u16());
    e.radius = static_cast<float>(in.coordinate());
    e.start_angle = static_cast<float>(in.coordinate());
    e.end_angle = static_cast<float>(in.coordinate());
    e.text_angle = in.coordinate();
    e.text_size = in.i32();
    // The count can claim 65,535 vertices; the check for remaining bytes bounds the work by the
    // input's real length.
    for (int n = in.u16(); n > 0 && !in.empty(); --n) {
      const double x = in.coordinate(), y = in.coordinate();
      e.add_vertex(x, y, 0);
    }
    scene.entities.push_back(std::move(e));
  }
  return scene;
}

Scene decode(const std::string& bytes) {
  return decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Static, because the run inputs keep a pointer to it.
const FormatInfo& scene_format() {
  static const FormatInfo format = [] {
    FormatInfo f;
    f.short_name = "scene";
    f.list_text = "Preview Scene (*.scene)";
    f.layer_heading = "Preview Scene Layer";
    f.extensions = {".scene"};
    f.reads = true;
    f.make_reader = [](Services&) -> std::unique_ptr<Reader> { return std::make_unique<SceneReader>(); };
    return f;
  }();
  return format;
}

Drawing draw_scene_file(const std::string& path, const std::string& folder) {
  const Scene scene = decode(read_bytes(path));
  SceneServices services;
  RunHooks hooks;
  // Stays empty: the scene format is passed directly in the inputs.
  FormatRegistry registry;
  RunInputs inputs;
  inputs.input_path = path;
  inputs.input_format = &scene_format();
  RunEntitySource source(registry, services, hooks, inputs);
  // Has to come before the arrays below, which have no entry for Window; their order follows
  // Target's first three values.
  if (scene.target == Target::Window) return draw_as_window(scene, source);

  static constexpr const char* kNames[] = {"picture.png", "picture.svg", "picture.pdf"};
  static constexpr PictureKind kKinds[] = {PictureKind::Png, PictureKind::Svg, PictureKind::Pdf};
  const auto target = static_cast<std::size_t>(scene.target);
  Drawing drawing;
  drawing.result = render_picture(MapRenderer(scene.options), source, folder + "/" + kNames[target], kKinds[target],
                                  scene.size);
  return drawing;
}

}  // namespace quillon::preview_scene
