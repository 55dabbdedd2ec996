#pragma once
// EntityPainter: a writer that draws each entity it is handed onto a painter, in the order given.
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QPainter>
#include <QTransform>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ConversionRun.h"
#include "core/Writer.h"
#include "render/ExtentsCollector.h"
#include "render/FigureBuilder.h"
#include "render/LayerList.h"
#include "render/MapTransform.h"
#include "render/RenderOptions.h"

namespace quillon {

// The colour of an entity's rgb (red + 256 * green + 65536 * blue; the top byte is not used).
QColor entity_colour(std::int32_t rgb);

class EntityPainter : public Writer {
 public:
  // The painter is active on its device; its current transform is kept under every figure.
  EntityPainter(QPainter& painter, const MapTransform& transform, const RenderOptions& options);

  void set_filename(const std::string& path) override { m_filename = path; }
  const std::string& filename() const override { return m_filename; }
  WriteOutcome write(Entity& entity) override {
    draw(entity);
    return WriteOutcome::written(1);
  }

  // Polylines and closed figures outlined in their colour, points as small crosses, circles and
  // arcs as curves, texts at their position, size, angle and justification. Kinds outside the
  // entity record's table are not drawn.
  void draw(const Entity& entity);

  // The layers drawn, in the order they first appeared, with their first colours.
  const LayerList& layers() const { return m_layers; }
  // Entities drawn, by kind code (0..6; 7 any other code, counted but not drawn).
  const KindCounts& drawn() const { return m_drawn; }
  // Entities left out because their layer is not shown.
  std::int64_t hidden() const { return m_hidden; }
  // The extents of every entity handed over, shown or not.
  const Extents& seen() const { return m_seen.extents(); }

  // Half the size of a point's cross, in device units.
  static constexpr double kCrossHalf = 3;

 private:
  bool shown(const std::string& layer);
  void use_colour(std::int32_t rgb);
  void draw_figure(const Entity& entity);
  void draw_points(const Entity& entity);
  void draw_circle(const Entity& entity);
  void draw_text(const Entity& entity);
  void draw_runs(bool as_path);
  void use_font_pixels(int pixels);
  // The outline of a text in the current font, from outlines kept per glyph.
  QPainterPath text_outline(const QString& text, double& width);

  QPainter& m_painter;
  MapTransform m_transform;
  const RenderOptions& m_options;
  QTransform m_base;
  bool m_vector = false;  // SVG, PDF: a figure becomes one path
  QColor m_background;
  std::string m_filename;

  std::unordered_set<std::string> m_shown_layers;  // empty: all
  std::string m_last_layer;
  bool m_last_layer_shown = true;
  bool m_have_last_layer = false;

  std::int32_t m_rgb = 0;
  bool m_have_rgb = false;
  QPen m_pen;
  QFont m_font;
  int m_font_pixels = 0;
  bool m_smooth_text = true;
  std::optional<QFontMetricsF> m_metrics;
  // Turned text is filled from glyph outlines: the painter would render every glyph anew for every
  // angle. Outlines are kept per size; the store is emptied when it grows past its bound.
  struct GlyphOutlines {
    QRawFont font;
    std::unordered_map<quint32, QPainterPath> glyphs;
  };
  std::unordered_map<int, GlyphOutlines> m_outlines;
  std::size_t m_outline_count = 0;

  detail::FigureBuilder m_figure;
  std::vector<QLineF> m_lines;
  LayerList m_layers;
  ExtentsCollector m_seen;
  KindCounts m_drawn{};
  std::int64_t m_hidden = 0;
};

}  // namespace quillon
