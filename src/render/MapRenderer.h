#pragma once
// MapRenderer: a map drawn from a stream of entities onto any paint device, in two passes over the
// input, so that memory stays flat however large the input is.
#include <QPaintDevice>

#include "core/ConversionRun.h"
#include "core/Extents.h"
#include "render/EntitySource.h"
#include "render/LayerList.h"
#include "render/MapTransform.h"
#include "render/RenderOptions.h"

namespace quillon {

struct MapExtents {
  bool found = false;     // false: the pass was cancelled, or its checks failed
  Extents extents;        // empty when the input has no vertex
  bool stated = false;    // from the file's header, not from a pass
  RunSummary summary;     // of the pass, when there was one
};

// Whether a picture fitted to a header's extents would cut off entities: something lies outside
// them. Headers go stale when a file is edited by a program that does not keep them; a header
// wider than the drawing only leaves room around it.
bool stated_extents_misfit(const Extents& stated, const Extents& seen);

struct RenderResult {
  bool checks_passed = false;  // false: a path check failed and the run said why
  bool cancelled = false;
  Extents extents;             // those the picture is fitted to
  bool extents_stated = false;
  int passes = 0;              // over the input
  Extents seen;                // of every entity drawn or hidden
  MapTransform transform;
  RunSummary summary;          // of the drawing pass
  KindCounts drawn{};
  std::int64_t hidden = 0;     // entities of layers not shown
  LayerList layers;            // the layers drawn
};

class MapRenderer {
 public:
  explicit MapRenderer(RenderOptions options) : m_options(std::move(options)) {}

  // The extents the input's header states when it states plausible ones, else those of a pass
  // over the input (circles and arcs with their radius).
  static MapExtents find_extents(EntitySource& source);

  // The background, every entity in file order fitted to the device, then the scale bar and the
  // legend. Nothing is drawn past the extents' pass when it was cancelled. When a header's extents
  // misfit the entities, the picture is drawn again, fitted to the entities.
  RenderResult render(EntitySource& source, QPaintDevice& device) const;
  // The drawing alone, with extents already known, onto an active painter.
  RenderResult draw(EntitySource& source, QPainter& painter, const Extents& extents) const;

  const RenderOptions& options() const { return m_options; }

 private:
  RenderOptions m_options;
};

}  // namespace quillon
