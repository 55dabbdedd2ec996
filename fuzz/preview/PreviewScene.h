#pragma once
// A made-up preview input, for the fuzz entry fuzz_preview and the renderer's tests: bytes that
// say how to draw (the picture's kind and size, the options, a header's extents, the window's view)
// and a few entities with any values a reader could hand over. A file of such bytes is read by a
// reader of its own, so the picture is drawn through the conversion run as quillon-cli preview and
// the preview window draw one.
//
// The bytes, each number little-endian; whatever the input lacks reads as 0:
//   u8 flags     1 legend, 2 no scale bar, 4 a header states extents, 8 only some layers,
//                16 small text smoothed, 32 a black background
//   u8 target    bits 0-1: 0 PNG, 1 SVG, 2 PDF, 3 the window's recording; bits 2-3: the size,
//                64x48, 1x1, 48x64 or 301x2
//   4 coordinates          the header's min x, min y, max x, max y (flag 4)
//   u8 n, n strings        the layers drawn (flag 8)
//   window: u8 zoom (10^(zoom / 255 * 7 - 2): the window's range), u8 u8 the device point zoomed
//           about, i16 i16 the pan, u8 the first eight layers shown (bit set: hidden), u16 the
//           recording's budget in units of 32 bytes
//   entities until the input ends: u8 kind, u8 closed, u8 justification, i32 rgb, string layer,
//           u16 text length and the text, coordinates radius, start angle, end angle and text
//           angle, i32 text size, u16 vertex count and the vertices' x and y coordinates
// A string is a u8 length and its bytes. A coordinate is a tag byte: 0 an f64 follows, 1 an f32,
// 2 an i32, 3 a u8 picking a special value (NaN, infinities, the largest and smallest doubles,
// denormals, negative zero, ...), anything else the small integer tag - 130.
#include <QImage>
#include <QPointF>
#include <QSize>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Entity.h"
#include "core/Extents.h"
#include "core/FormatRegistry.h"
#include "render/MapRenderer.h"
#include "render/RenderOptions.h"

namespace quillon::preview_scene {

enum class Target { Png, Svg, Pdf, Window };

struct Scene {
  Target target = Target::Png;
  QSize size{64, 48};
  RenderOptions options;
  std::optional<Extents> stated;
  // The window's view: the fitted view zoomed about a device point, then panned; the layers of
  // the recording hidden (past the end: shown); the recording's budget in bytes.
  double zoom = 1;
  QPointF about;
  QPointF pan;
  std::vector<bool> shown;
  std::size_t budget = 48u << 20;
  std::vector<Entity> entities;
};

// The scene the bytes say; never fails, every byte string is a scene.
Scene decode(const std::uint8_t* data, std::size_t size);
Scene decode(const std::string& bytes);

// The format of scene files (".scene"), read by the reader of decoded entities.
const FormatInfo& scene_format();

struct Drawing {
  RenderResult result;
  QImage image;  // the window's picture (Target::Window), else null
};

// Draws the scene file at path as its target says: a picture file in folder, or the window's
// picture from a recording. Errors propagate as the conversion run raises them.
Drawing draw_scene_file(const std::string& path, const std::string& folder);

}  // namespace quillon::preview_scene
