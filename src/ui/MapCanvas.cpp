/*
 * Displays a recorded map that can be zoomed, dragged and have its layers hidden. The view is a
 * transform; changing it or the shown layers requests a repaint, and the paint event replays the
 * recording into a cached image when that image is marked invalid, otherwise copying what it has.
 * A drag leaves the image marked valid so that it can be shifted cheaply, and the release settles
 * whether to redraw. A separate fitted flag records whether the view still shows the whole
 * drawing, which decides how a resize is handled.
 */
#include "ui/MapCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/EntityPainter.h"
#include "render/MapDecorations.h"

namespace quillon {

namespace {
// Magnification stays where float vertices and the painter's coordinates are still exact.
constexpr double kMaxZoomOverFit = 1e5;
constexpr double kMinZoomOverFit = 1e-2;
}  // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName("map_canvas");
  m_options.smooth_small_text = true;
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 240);
  // Qt does not erase the background for an opaque widget, so paintEvent must cover every pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
}

void MapCanvas::set_recording(std::shared_ptr<const MapRecording> recording) {
  m_recording = std::move(recording);
  m_shown.assign(m_recording ? m_recording->layers().size() : 0, true);
  fit();
}

void MapCanvas::fit() {
  m_transform = m_recording ? MapTransform::fit(m_recording->extents(), QRectF(rect()), m_options.margin) : MapTransform();
  m_fitted = true;
  m_picture_valid = false;
  update();
  emit view_changed();
}

void MapCanvas::zoom_by(double factor, QPointF about) {
  // Written as a negation so that a NaN factor is rejected along with zero and negative ones.
  if (!m_recording || !(factor > 0)) return;
  const double fitted = MapTransform::fit(m_recording->extents(), QRectF(rect()), m_options.margin).scale();
  const double scale = m_transform.scale() * factor;
  // A step past a limit is dropped whole, not clamped: at 90000 times the fitted scale, a factor
  // of 1.25 would give 112500 and changes nothing.
  if (scale > fitted * kMaxZoomOverFit || scale < fitted * kMinZoomOverFit) return;
  m_transform = m_transform.zoomed(factor, about);
  m_fitted = false;
  m_picture_valid = false;
  update();
  emit view_changed();
}

void MapCanvas::pan_by(QPointF delta) {
  if (!m_recording) return;
  m_transform = m_transform.panned(delta);
  m_fitted = false;
  if (!m_dragging) m_picture_valid = false;
  update();
  emit view_changed();
}

void MapCanvas::set_layer_shown(int layer, bool shown) {
  if (layer < 0 || static_cast<std::size_t>(layer) >= m_shown.size() || m_shown[static_cast<std::size_t>(layer)] == shown)
    return;
  m_shown[static_cast<std::size_t>(layer)] = shown;
  m_picture_valid = false;
  update();
}

bool MapCanvas::layer_shown(int layer) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < m_shown.size() && m_shown[static_cast<std::size_t>(layer)];
}

void MapCanvas::draw_picture() {
  const qreal ratio = devicePixelRatioF();
  // The image is sized in device pixels, 800 by 600 for a 400 by 300 widget at ratio 2, while the
  // painter keeps working in widget coordinates.
  m_picture = QImage(size() * ratio, QImage::Format_RGB32);
  m_picture.setDevicePixelRatio(ratio);
  m_picture.fill(m_options.background);
  if (m_recording) {
    QPainter painter(&m_picture);
    EntityPainter entities(painter, m_transform, m_options);
    m_recording->replay(entities, m_shown);
    draw_scale_bar(painter, QRectF(rect()), m_transform, m_options.background);
  }
  m_picture_transform = m_transform;
  m_picture_valid = true;
  ++m_draws;
}

void MapCanvas::paintEvent(QPaintEvent*) {
  // While dragging, the picture drawn at the drag's start is moved; everything else draws anew.
  const bool same_scale = m_picture_transform.scale() == m_transform.scale();
  if (!m_picture_valid && !(m_dragging && same_scale && !m_picture.isNull())) draw_picture();
  QPainter painter(this);
  // Where the picture's top left corner is now.
  const QPointF shift = m_transform.to_device(m_picture_transform.to_map_x(0), m_picture_transform.to_map_y(0));
  if (shift != QPointF(0, 0)) painter.fillRect(rect(), m_options.background);
  painter.drawImage(shift, m_picture);
}

void MapCanvas::resizeEvent(QResizeEvent*) {
  if (m_fitted && m_recording) {
    // A view still showing the whole drawing keeps doing so.
    fit();
    return;
  }
  m_picture_valid = false;
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
  // Integer division truncates: 240 gives two steps, -120 one step out, and 60 none.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  zoom_by(std::pow(kZoomStep, steps), event->position());
  event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  m_drag_last = event->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const QPoint now = event->position().toPoint();
  const QPoint delta = now - m_drag_last;
  m_drag_last = now;
  pan_by(delta);
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_dragging) return;
  m_dragging = false;
  setCursor(Qt::OpenHandCursor);
  // After a real move the strips uncovered by the drag need drawing, and the scale bar, part of
  // the image, has moved with it. A click without movement keeps the image.
  if (!(m_picture_transform == m_transform)) m_picture_valid = false;
  update();
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoom_in(); break;
    case Qt::Key_Minus: zoom_out(); break;
    case Qt::Key_Home: fit(); break;
    // Returning here skips the accept below, so keys not handled here can still reach the parent
    // widget.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace quillon
