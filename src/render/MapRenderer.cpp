/*
 * Settles the extents first, then streams the entities through an EntityPainter and adds the
 * decorations last. Extents stated by the source save a pass, but they are checked against what
 * was actually drawn, and a misfit leads to a second drawing. Cancelled runs and failed checks are
 * passed up in the result, so callers must look at those flags before using the picture.
 */
#include "render/MapRenderer.h"

#include <QPainter>
#include <algorithm>

#include "render/EntityPainter.h"
#include "render/ExtentsCollector.h"
#include "render/MapDecorations.h"
#include "render/PipelinedWriter.h"

namespace quillon {

bool stated_extents_misfit(const Extents& stated, const Extents& seen) {
  if (seen.empty() || stated.empty()) return false;
  // For a side of 1000 the slack is 1: an entity reaching 1000.5 fits, one reaching 1002 does not.
  const double side = std::max(stated.width(), stated.height());
  // Within a thousandth of the drawing's size counts as inside: headers round their numbers.
  const double slack = side > 0 ? side / 1000 : 1e-9;
  return seen.min_x < stated.min_x - slack || seen.max_x > stated.max_x + slack || seen.min_y < stated.min_y - slack ||
         seen.max_y > stated.max_y + slack;
}

MapExtents MapRenderer::find_extents(EntitySource& source) {
  MapExtents result;
  // Stated extents are taken without reading entities, so summary keeps its defaults here.
  if (const std::optional<Extents> stated = source.stated_extents()) {
    result.found = true;
    result.stated = true;
    result.extents = *stated;
    return result;
  }
  ExtentsCollector collector;
  result.summary = source.run(collector, EntitySource::Pass::Extents);
  result.found = result.summary.checks_passed && !result.summary.cancelled;
  result.extents = collector.extents();
  return result;
}

RenderResult MapRenderer::render(EntitySource& source, QPaintDevice& device) const {
  const MapExtents extents = find_extents(source);
  // Returns before a painter is opened, leaving the device untouched.
  if (!extents.found) {
    RenderResult result;
    result.checks_passed = extents.summary.checks_passed;
    result.cancelled = extents.summary.cancelled;
    result.summary = extents.summary;
    return result;
  }
  QPainter painter(&device);
  RenderResult result = draw(source, painter, extents.extents);
  result.passes += extents.stated ? 0 : 1;
  result.extents_stated = extents.stated;
  // Extents from a pass need no such check. An incomplete run is excluded because its seen extents
  // may cover just part of the input.
  if (extents.stated && result.checks_passed && !result.cancelled && stated_extents_misfit(extents.extents, result.seen)) {
    const int passes = result.passes;
    const Extents seen = result.seen;
    // draw fills the background again, covering the misfitted picture, and returns a fresh result;
    // hence the pass count is saved first.
    result = draw(source, painter, seen);
    result.passes += passes;
  }
  return result;
}

RenderResult MapRenderer::draw(EntitySource& source, QPainter& painter, const Extents& extents) const {
  RenderResult result;
  result.extents = extents;
  const QRectF area(0, 0, painter.device()->width(), painter.device()->height());
  painter.fillRect(area, m_options.background);
  result.transform = MapTransform::fit(extents, area, m_options.margin);

  EntityPainter entities(painter, result.transform, m_options);
  if (painter.device()->devType() == QInternal::Image) {
    // A picture in memory is drawn on a thread of its own while the input is read.
    PipelinedWriter pipeline(entities);
    result.summary = source.run(pipeline, EntitySource::Pass::Drawing);
    // Has to come before the counters are read and the decorations painted, since the other thread
    // uses the same entities and painter.
    pipeline.finish();
  } else {
    result.summary = source.run(entities, EntitySource::Pass::Drawing);
  }
  result.checks_passed = result.summary.checks_passed;
  result.cancelled = result.summary.cancelled;
  result.drawn = entities.drawn();
  result.hidden = entities.hidden();
  result.layers = entities.layers();
  result.seen = entities.seen();
  ++result.passes;
  // The counters above are filled in even for an incomplete run; only the decorations are skipped.
  if (result.cancelled || !result.checks_passed) return result;
  if (m_options.scale_bar && !extents.empty()) draw_scale_bar(painter, area, result.transform, m_options.background);
  if (m_options.legend) draw_legend(painter, area, result.layers, m_options.background);
  return result;
}

}  // namespace quillon
