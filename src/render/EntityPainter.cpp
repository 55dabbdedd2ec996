#include "render/EntityPainter.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "render/LabelText.h"

namespace quillon {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Beyond this radius in device units a curve is drawn as clipped straight pieces: painters
// rasterise a circle's whole outline, however little of it is in view.
constexpr double kMaxCurveRadius = 20000;
// Room around the device for pens and the edges of curves.
constexpr double kClipMargin = 8;
// Text from this size up is smoothed.
constexpr int kSmoothTextPixels = 10;
// Glyph outlines kept for turned text, over all sizes.
constexpr std::size_t kMaxGlyphOutlines = 20000;

std::size_t kind_slot(std::uint8_t kind) { return kind <= 6 ? kind : 7; }
}  // namespace

QColor entity_colour(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

EntityPainter::EntityPainter(QPainter& painter, const MapTransform& transform, const RenderOptions& options)
    : m_painter(painter), m_transform(transform), m_options(options), m_base(painter.transform()) {
  m_vector = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
  m_background = options.background;
  for (const std::string& layer : options.layers) m_shown_layers.insert(layer);
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  // The clip is in the painter's own coordinates: the device rectangle brought back through it.
  m_figure.set_clip(m_base.inverted().mapRect(QRectF(device)).adjusted(-kClipMargin, -kClipMargin, kClipMargin,
                                                                       kClipMargin));
  m_pen.setCosmetic(true);
  m_pen.setWidthF(1);
  m_pen.setCapStyle(Qt::FlatCap);
  m_pen.setJoinStyle(Qt::MiterJoin);
  m_painter.setBrush(Qt::NoBrush);
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_font = painter.font();
}

bool EntityPainter::shown(const std::string& layer) {
  if (m_shown_layers.empty()) return true;
  if (!m_have_last_layer || layer != m_last_layer) {
    m_last_layer = layer;
    m_have_last_layer = true;
    m_last_layer_shown = m_shown_layers.count(layer) > 0;
  }
  return m_last_layer_shown;
}

void EntityPainter::use_colour(std::int32_t rgb) {
  if (m_have_rgb && rgb == m_rgb) return;
  m_have_rgb = true;
  m_rgb = rgb;
  QColor colour = entity_colour(rgb);
  // A figure in the background's own colour would vanish: it takes the contrasting colour instead,
  // as drawing programs do with white on a white sheet.
  if (colour == m_background) colour = m_background.lightnessF() > 0.5 ? Qt::black : Qt::white;
  m_pen.setColor(colour);
  m_painter.setPen(m_pen);
}

void EntityPainter::draw(const Entity& entity) {
  if (entity.last_vertex() < 0) return;
  m_seen.widen(entity);
  if (!shown(entity.layer)) {
    ++m_hidden;
    return;
  }
  ++m_drawn[kind_slot(entity.kind)];
  m_layers.add(entity.layer, entity.rgb);
  switch (entity.kind) {
    case kind::Points: use_colour(entity.rgb); draw_points(entity); break;
    case kind::Lines:
    case kind::Polyline: use_colour(entity.rgb); draw_figure(entity); break;
    case kind::Text: use_colour(entity.rgb); draw_text(entity); break;
    case kind::Circle:
    case kind::Arc: use_colour(entity.rgb); draw_circle(entity); break;
    default: break;
  }
}

void EntityPainter::draw_runs(bool as_path) {
  const auto& points = m_figure.points();
  const auto& bounds = m_figure.run_bounds();
  if (m_figure.run_count() <= 0) return;
  if (as_path) {
    QPainterPath path;
    for (int r = 0; r < m_figure.run_count(); ++r) {
      path.moveTo(points[static_cast<std::size_t>(bounds[static_cast<std::size_t>(r)])]);
      for (int i = bounds[static_cast<std::size_t>(r)] + 1; i < bounds[static_cast<std::size_t>(r) + 1]; ++i)
        path.lineTo(points[static_cast<std::size_t>(i)]);
    }
    m_painter.drawPath(path);
    return;
  }
  for (int r = 0; r < m_figure.run_count(); ++r) {
    const int first = bounds[static_cast<std::size_t>(r)];
    m_painter.drawPolyline(points.data() + first, bounds[static_cast<std::size_t>(r) + 1] - first);
  }
}

void EntityPainter::draw_figure(const Entity& entity) {
  const std::int32_t last = entity.last_vertex();
  if (last == 0) {
    // One vertex is a dot.
    const QPointF p = m_transform.to_device(entity.x(0), entity.y(0));
    if (m_figure.clip().contains(p)) m_painter.drawPoint(p);
    return;
  }
  m_figure.begin();
  for (std::int32_t i = 0; i <= last; ++i) m_figure.add(m_transform.to_device(entity.x(i), entity.y(i)));
  // A closed figure is outlined back to its start, never filled.
  if (entity.kind == kind::Polyline && entity.closed != 0)
    m_figure.add(m_transform.to_device(entity.x(0), entity.y(0)));
  m_figure.finish();
  draw_runs(m_vector);
}

void EntityPainter::draw_points(const Entity& entity) {
  m_lines.clear();
  const QRectF& clip = m_figure.clip();
  const std::int32_t last = entity.last_vertex();
  for (std::int32_t i = 0; i <= last; ++i) {
    const QPointF p = m_transform.to_device(entity.x(i), entity.y(i));
    if (!clip.contains(p)) continue;
    m_lines.emplace_back(p.x() - kCrossHalf, p.y(), p.x() + kCrossHalf, p.y());
    m_lines.emplace_back(p.x(), p.y() - kCrossHalf, p.x(), p.y() + kCrossHalf);
  }
  if (!m_lines.empty()) m_painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
}

void EntityPainter::draw_circle(const Entity& entity) {
  const QPointF centre = m_transform.to_device(entity.x(0), entity.y(0));
  const double radius = std::fabs(static_cast<double>(entity.radius)) * m_transform.scale();
  if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()) || !std::isfinite(radius)) return;
  const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  const QRectF& clip = m_figure.clip();
  if (!box.adjusted(-1, -1, 1, 1).intersects(clip)) return;
  // The inside of a circle that holds the whole view shows nothing of it.
  if (entity.kind == kind::Circle && box.contains(clip)) {
    const QPointF corners[] = {clip.topLeft(), clip.topRight(), clip.bottomLeft(), clip.bottomRight()};
    if (std::all_of(std::begin(corners), std::end(corners), [&](QPointF c) {
          return std::hypot(c.x() - centre.x(), c.y() - centre.y()) < radius;
        }))
      return;
  }

  // Arc angles as the conversion reads them: degrees counter-clockwise from east, the end past
  // the start (a turn added when it is not).
  double start = 0, span = 360;
  if (entity.kind == kind::Arc) {
    start = entity.start_angle;
    double end = entity.end_angle;
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    if (std::fabs(start) > 1e6 || std::fabs(end) > 1e6) {
      start = std::fmod(start, 360);
      end = std::fmod(end, 360);
    }
    if (end < start) end += 360;
    span = std::min(end - start, 360.0);
  }

  if (radius < 0.5) {
    m_painter.drawPoint(centre);
    return;
  }
  if (radius <= kMaxCurveRadius) {
    if (entity.kind == kind::Circle) m_painter.drawEllipse(centre, radius, radius);
    else m_painter.drawArc(box, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    return;
  }
  // Steps whose chord strays under a quarter of a device unit from the curve.
  const double step = std::max(2 * std::acos(1 - 0.25 / radius), 2 * kPi / 65536);
  const int steps = std::max(1, static_cast<int>(std::ceil(span * kPi / 180 / step)));
  m_figure.begin();
  for (int i = 0; i <= steps; ++i) {
    const double a = (start + span * i / steps) * kPi / 180;
    // Device y runs down: counter-clockwise on the map is counter-clockwise on the screen.
    m_figure.add(QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)));
  }
  m_figure.finish();
  draw_runs(false);
}

void EntityPainter::use_font_pixels(int pixels) {
  if (pixels == m_font_pixels) return;
  m_font_pixels = pixels;
  m_font.setPixelSize(pixels);
  // Small text in a picture is hinted and not smoothed: a picture then keeps to the map's own
  // colours, which makes PNG files a third as large and quick to write. Larger text is smoothed.
  m_smooth_text = m_options.smooth_small_text || pixels >= kSmoothTextPixels;
  m_font.setStyleStrategy(m_smooth_text ? QFont::PreferAntialias : QFont::NoAntialias);
  m_painter.setFont(m_font);
  m_metrics.emplace(m_font, m_painter.device());
}

void EntityPainter::draw_text(const Entity& entity) {
  if (entity.text.empty()) return;
  const QPointF anchor = m_transform.to_device(entity.x(0), entity.y(0));
  if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y())) return;
  double size = std::fabs(static_cast<double>(entity.text_size)) * m_transform.scale();
  size = std::clamp(size, m_options.min_text_pixels, std::max(m_options.min_text_pixels, m_options.max_text_pixels));
  // A text reaches at most its length in sizes from its anchor, whatever its angle.
  const QRectF& clip = m_figure.clip();
  const double reach = size * (static_cast<double>(entity.text.size()) + 1);
  if (!clip.adjusted(-reach, -reach, reach, reach).contains(anchor)) return;

  const QString text = label_text(entity.text);
  use_font_pixels(std::max(1, static_cast<int>(std::lround(size))));
  const double angle = std::isfinite(entity.text_angle) ? std::fmod(entity.text_angle, 360.0) : 0;
  const bool turned = angle != 0 && !m_vector;
  QPainterPath outline;
  double width = 0;
  if (turned) outline = text_outline(text, width);
  else if ((entity.justification & 0x0F) == 1 || (entity.justification & 0x0F) == 2)
    width = m_metrics->horizontalAdvance(text);

  // The justification code: high nibble vertical (0x00 baseline, 0x10 bottom, 0x20 middle,
  // 0x30 top), low nibble horizontal (0 left, 1 centre, 2 right); other values as baseline, left.
  const QFontMetricsF& metrics = *m_metrics;
  double dx = 0, dy = 0;
  switch (entity.justification & 0x0F) {
    case 1: dx = -width / 2; break;
    case 2: dx = -width; break;
    default: break;
  }
  switch (entity.justification & 0xF0) {
    case 0x10: dy = -metrics.descent(); break;
    case 0x20: dy = (metrics.ascent() - metrics.descent()) / 2; break;
    case 0x30: dy = metrics.ascent(); break;
    default: break;
  }
  QTransform local;
  local.translate(anchor.x(), anchor.y());
  // Text angles are degrees counter-clockwise; device y runs down.
  if (angle != 0) local.rotate(-angle);
  m_painter.setTransform(local * m_base);
  if (turned) {
    m_painter.setRenderHint(QPainter::Antialiasing, m_smooth_text);
    m_painter.fillPath(outline.translated(dx, dy), m_pen.color());
    m_painter.setRenderHint(QPainter::Antialiasing, false);
  } else {
    m_painter.drawText(QPointF(dx, dy), text);
  }
  m_painter.setTransform(m_base);
}

QPainterPath EntityPainter::text_outline(const QString& text, double& width) {
  auto found = m_outlines.find(m_font_pixels);
  if (found == m_outlines.end()) {
    if (m_outline_count > kMaxGlyphOutlines) {
      m_outlines.clear();
      m_outline_count = 0;
    }
    found = m_outlines.emplace(m_font_pixels, GlyphOutlines{QRawFont::fromFont(m_font), {}}).first;
  }
  GlyphOutlines& outlines = found->second;
  const QList<quint32> glyphs = outlines.font.glyphIndexesForString(text);
  const QList<QPointF> advances = outlines.font.advancesForGlyphIndexes(glyphs);
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  QPointF pen(0, 0);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    auto glyph = outlines.glyphs.find(glyphs[i]);
    if (glyph == outlines.glyphs.end()) {
      // Kept as straight pieces: the curves are flattened once, not at every text.
      QPainterPath flat;
      flat.setFillRule(Qt::WindingFill);
      for (const QPolygonF& piece : outlines.font.pathForGlyph(glyphs[i]).toSubpathPolygons()) flat.addPolygon(piece);
      glyph = outlines.glyphs.emplace(glyphs[i], std::move(flat)).first;
      ++m_outline_count;
    }
    path.addPath(glyph->second.translated(pen));
    if (i < advances.size()) pen += advances[i];
  }
  width = pen.x();
  return path;
}

}  // namespace quillon
