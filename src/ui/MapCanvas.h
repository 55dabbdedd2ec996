#pragma once
// MapCanvas: a recorded map at a zoom and position of the user's choosing. The view is drawn from
// the recording into a cached picture; a drag moves that picture, and only a new zoom, a layer
// switched or a drag ended draws it again.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <vector>

#include "render/MapRecording.h"
#include "render/MapTransform.h"
#include "render/RenderOptions.h"

namespace quillon {

class MapCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit MapCanvas(QWidget* parent = nullptr);

  // The map to show, fitted to the view; nullptr shows nothing.
  void set_recording(std::shared_ptr<const MapRecording> recording);
  const MapRecording* recording() const { return m_recording.get(); }

  // Each step of the wheel or of +/- magnifies or reduces by this factor.
  static constexpr double kZoomStep = 1.25;
  void zoom_in() { zoom_by(kZoomStep, rect().center()); }
  void zoom_out() { zoom_by(1 / kZoomStep, rect().center()); }
  // Magnifies by factor, the widget point about staying in place.
  void zoom_by(double factor, QPointF about);
  // Moves the map by delta pixels.
  void pan_by(QPointF delta);
  // The whole drawing in view.
  void fit();

  // One flag per layer of the recording, in its order.
  void set_layer_shown(int layer, bool shown);
  bool layer_shown(int layer) const;

  const MapTransform& transform() const { return m_transform; }
  // How often the view was drawn from the recording (a drag redraws nothing until it ends).
  int draws() const { return m_draws; }
  // The cached picture as last drawn.
  const QImage& picture() const { return m_picture; }

 signals:
  void view_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Draws the view into the cached picture.
  void draw_picture();

  std::shared_ptr<const MapRecording> m_recording;
  std::vector<bool> m_shown;
  RenderOptions m_options;
  MapTransform m_transform;
  bool m_fitted = false;

  QImage m_picture;
  MapTransform m_picture_transform;  // the view the picture shows
  bool m_picture_valid = false;
  int m_draws = 0;

  bool m_dragging = false;
  QPoint m_drag_last;
};

}  // namespace quillon
