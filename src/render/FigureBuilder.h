#pragma once
// The device points of one figure as it is drawn.
#include <QPointF>
#include <QRectF>
#include <vector>

namespace quillon::detail {

// Points less than a device unit from the last point kept (on both axes) are merged into it, the
// figure's last point always kept, so a dense line costs what its picture costs. Segments are
// clipped to the clip rectangle: a figure that leaves it and comes back becomes several runs, and
// coordinates far outside never reach the painter.
class FigureBuilder {
 public:
  void set_clip(const QRectF& clip) { m_clip = clip; }
  const QRectF& clip() const { return m_clip; }

  void begin();
  void add(QPointF p);
  // Ends the figure; the runs are then ready.
  void finish();

  // All runs' points, one run after the other; each run has at least two points.
  const std::vector<QPointF>& points() const { return m_points; }
  // Where each run starts in points(), with points().size() last.
  const std::vector<int>& run_bounds() const { return m_bounds; }
  int run_count() const { return static_cast<int>(m_bounds.size()) - 1; }

 private:
  void segment(QPointF a, QPointF b);
  void start_run(QPointF p);
  void end_run();

  QRectF m_clip;
  std::vector<QPointF> m_points;
  std::vector<int> m_bounds;
  int m_run_start = -1;  // -1: no run open
  QPointF m_last;        // the last point kept
  bool m_have_last = false;
  QPointF m_pending;     // a point merged into m_last, drawn if it ends the figure
  bool m_have_pending = false;
};

// Liang-Barsky: the part t0..t1 of the segment a-b inside the rectangle; false when none is.
bool clip_segment(const QRectF& rect, QPointF a, QPointF b, double& t0, double& t1);

}  // namespace quillon::detail
