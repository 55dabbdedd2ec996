/*
 * Paints the scale bar and the legend in device coordinates on top of the drawn map. Both take
 * their text size from the picture's shorter side and their ink from the background's lightness,
 * and both measure their text before sizing the box that holds it. Each saves the painter's state
 * before changing it and restores it at the end, so the caller's pen, font and hints come back as
 * they were.
 */
#include "render/MapDecorations.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "render/EntityPainter.h"
#include "render/LabelText.h"
#include "util/NumberText.h"

namespace quillon {

namespace {

QColor ink_for(const QColor& background) { return background.lightnessF() > 0.5 ? Qt::black : Qt::white; }

// The text size of the decorations: readable at any picture size, never dominating a small one.
int decoration_pixels(const QRectF& area) {
  // A 1200 by 900 picture gives 900 / 60 = 15 pixels; 400 by 300 gives 5, raised to 9.
  return std::clamp(static_cast<int>(std::lround(std::min(area.width(), area.height()) / 60)), 9, 24);
}

}  // namespace

double scale_bar_length(double scale, double max_device) {
  // Written as !(x > 0) so that NaN is turned away along with zero and negative values.
  if (!(scale > 0) || !std::isfinite(scale) || !(max_device > 0)) return 0;
  const double most = max_device / scale;  // in map units
  // A tiny scale can overflow the division to infinity and a huge one can bring it down to zero;
  // log10 below needs a finite positive number.
  if (!std::isfinite(most) || most <= 0) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  // Largest step first, so the first that fits wins: with most = 400, power is 100, 500 is too
  // long and 200 is returned.
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= most) return step * power;
  // Reached when rounding in log10 or pow leaves power slightly above most, so that not even step
  // 1 passes.
  return power;
}

void draw_scale_bar(QPainter& painter, const QRectF& area, const MapTransform& transform, const QColor& background) {
  // The bar may take a quarter of the width: 800 device units allow 200, and the round length
  // chosen usually falls short of that.
  const double length = scale_bar_length(transform.scale(), area.width() / 4);
  if (length <= 0) return;
  const double device_length = length * transform.scale();
  const int pixels = decoration_pixels(area);
  QFont font = painter.font();
  font.setPixelSize(pixels);
  // Unsmoothed, the bar adds no shades to the map's colours.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetricsF metrics(font, painter.device());
  const QString label = QString::fromStdString(format_number(length));

  const double left = area.left() + pixels, base = area.bottom() - pixels;
  const double tick = pixels / 2.0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A band of the background behind the bar, so it reads over a dense map.
  const QRectF box(left - 4, base - tick - metrics.height() - 4, device_length + metrics.horizontalAdvance(label) + 8,
                   tick + metrics.height() + 8);
  painter.fillRect(box, background);
  QPen pen(ink_for(background));
  // A cosmetic pen keeps its width in device units whatever transform the painter carries.
  pen.setCosmetic(true);
  pen.setWidthF(2);
  painter.setPen(pen);
  painter.drawLine(QPointF(left, base), QPointF(left + device_length, base));
  painter.drawLine(QPointF(left, base), QPointF(left, base - tick));
  painter.drawLine(QPointF(left + device_length, base), QPointF(left + device_length, base - tick));
  painter.setFont(font);
  painter.drawText(QPointF(left, base - tick - metrics.descent() - 2), "0");
  // Centred on the right tick, the label reaches half its width past the bar; the box above allows
  // for a whole label width.
  painter.drawText(QPointF(left + device_length - metrics.horizontalAdvance(label) / 2, base - tick - metrics.descent() - 2),
                   label);
  painter.restore();
}

void draw_legend(QPainter& painter, const QRectF& area, const LayerList& layers, const QColor& background) {
  if (layers.size() == 0) return;
  const int pixels = decoration_pixels(area);
  QFont font = painter.font();
  font.setPixelSize(pixels);
  const QFontMetricsF metrics(font, painter.device());
  const double line = metrics.lineSpacing() * 1.15, swatch = pixels * 2.0, pad = pixels * 0.6;

  // As many rows as fit in the picture's height; when not all do, the last one counts the rest.
  const std::size_t room = static_cast<std::size_t>(std::max(0.0, (area.height() - 2 * pad - 2 * pixels) / line));
  const bool other = layers.other_entities() > 0;
  std::size_t rows = layers.size();
  bool more = other;
  // The line for the rest takes a row itself: 30 layers with room for 20 give 19 names and "+ 11
  // more layers". With no room at all, that one line is still drawn.
  if (rows + (other ? 1 : 0) > room) {
    rows = room > 0 ? room - 1 : 0;
    more = true;
  }
  std::vector<QString> names;
  double widest = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string& name = layers.entries()[i].name;
    // Cutting names at a third of the picture's width keeps one long name from stretching the box
    // across the map.
    names.push_back(metrics.elidedText(label_text(name.empty() ? std::string_view("(no layer)") : name), Qt::ElideRight,
                                       area.width() / 3));
    widest = std::max(widest, metrics.horizontalAdvance(names.back()));
  }
  QString rest;
  if (more) {
    rest = rows < layers.size() ? QString("+ %1 more layers").arg(layers.size() - rows) : QString("+ other layers");
    widest = std::max(widest, metrics.horizontalAdvance(rest));
  }
  const std::size_t lines = rows + (more ? 1 : 0);
  // Three pads: before the swatch, between swatch and text, and after the text. At 15 pixels with
  // a widest text of 100, the width is 27 + 30 + 100 = 157.
  const double width = pad * 3 + swatch + widest, height = pad * 2 + line * static_cast<double>(lines);
  const QRectF box(area.right() - width - pixels, area.top() + pixels, width, height);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QColor fill = background;
  fill.setAlphaF(0.85);
  painter.fillRect(box, fill);
  QPen frame(ink_for(background));
  frame.setCosmetic(true);
  painter.setPen(frame);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  painter.setFont(font);
  for (std::size_t i = 0; i < lines; ++i) {
    const double middle = box.top() + pad + line * (static_cast<double>(i) + 0.5);
    // Centres the text on the swatch's line: ascent 14 and descent 4 put the baseline 5 below
    // middle, so the text spans 9 either way.
    const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
    if (i < rows) {
      QPen pen(entity_colour(layers.entries()[i].rgb));
      pen.setCosmetic(true);
      pen.setWidthF(std::max(2.0, pixels / 4.0));
      painter.setPen(pen);
      painter.drawLine(QPointF(box.left() + pad, middle), QPointF(box.left() + pad + swatch, middle));
      // Text is drawn with the current pen, so without this the name would take on the layer's
      // colour and width settings.
      painter.setPen(frame);
      painter.drawText(QPointF(box.left() + pad * 2 + swatch, baseline), names[i]);
    } else {
      painter.drawText(QPointF(box.left() + pad * 2 + swatch, baseline), rest);
    }
  }
  painter.restore();
}

}  // namespace quillon
