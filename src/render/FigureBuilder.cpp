/*
 * Turns a figure's points into clipped runs ready for drawing. Calls go begin, add for each point,
 * then finish; add thins the points and passes the kept ones pairwise to segment, which clips them
 * and opens or closes runs.
 */
#include "render/FigureBuilder.h"

#include <cmath>

namespace quillon::detail {

// With edges at x 0 and 10, a segment from x -5 to 15 gets t0 = 0.25 from the left edge and t1 =
// 0.75 from the right.
bool clip_segment(const QRectF& rect, QPointF a, QPointF b, double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // Each edge keeps the part where p * t <= q.
  auto edge = [&](double p, double q) {
    // Parallel to this edge: the segment is wholly on one side of it.
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
    return true;
  };
  return edge(-dx, a.x() - rect.left()) && edge(dx, rect.right() - a.x()) && edge(-dy, a.y() - rect.top()) &&
         edge(dy, rect.bottom() - a.y());
}

void FigureBuilder::begin() {
  m_points.clear();
  m_bounds.clear();
  m_run_start = -1;
  m_have_last = false;
  m_have_pending = false;
}

void FigureBuilder::start_run(QPointF p) {
  end_run();
  m_run_start = static_cast<int>(m_points.size());
  m_points.push_back(p);
}

void FigureBuilder::end_run() {
  if (m_run_start < 0) return;
  if (static_cast<int>(m_points.size()) - m_run_start >= 2) m_bounds.push_back(m_run_start);
  else m_points.resize(static_cast<std::size_t>(m_run_start));  // a lone point draws nothing
  m_run_start = -1;
}

void FigureBuilder::add(QPointF p) {
  if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
  if (!m_have_last) {
    m_have_last = true;
    m_last = p;
    if (m_clip.contains(p)) start_run(p);
    return;
  }
  // Measured from the last kept point, so small steps add up: after x 0, 0.6 is held back and 1.2
  // is kept.
  if (std::fabs(p.x() - m_last.x()) < 1 && std::fabs(p.y() - m_last.y()) < 1) {
    m_pending = p;
    m_have_pending = true;
    return;
  }
  segment(m_last, p);
  m_last = p;
  m_have_pending = false;
}

void FigureBuilder::segment(QPointF a, QPointF b) {
  // The usual case: both ends inside, and the run that a ended is open.
  if (m_run_start >= 0 && m_clip.contains(b)) {
    m_points.push_back(b);
    return;
  }
  double t0 = 0, t1 = 1;
  if (!clip_segment(m_clip, a, b, t0, t1)) {
    end_run();
    return;
  }
  const QPointF d = b - a;
  // Entering the rectangle opens a run at the crossing point; otherwise a is already the open
  // run's last point.
  if (t0 > 0 || m_run_start < 0) start_run(a + t0 * d);
  m_points.push_back(t1 < 1 ? a + t1 * d : b);
  if (t1 < 1) end_run();
}

void FigureBuilder::finish() {
  if (m_have_pending) {
    segment(m_last, m_pending);
    m_have_pending = false;
  }
  end_run();
  // Closes the last run's range; an empty figure gets this one bound and so counts zero runs.
  m_bounds.push_back(static_cast<int>(m_points.size()));
}

}  // namespace quillon::detail
