/*
 * Stores entities as small items that point by index into shared arrays for vertices, extra values
 * and text. record appends to those arrays and, once the budget is passed, has coarsen thin the
 * stored vertices in place; replay rebuilds entities from the items. Items and their data stay in
 * the same order, which both the in-place thinning and the removal of the newest item depend on.
 */
#include "render/MapRecording.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
// Thinning at most this often: each round halves the detail.
constexpr int kMaxCoarsening = 8;
}  // namespace

// Offsets from the minimum corner are smaller than full map coordinates, so less precision is lost
// in a float. Extents with a larger side of 32768 and a detail of 16384 give a tolerance of 2 map
// units. A tolerance of 0 drops no vertices for closeness.
MapRecording::MapRecording(const Extents& extents, double detail, std::size_t budget)
    : m_extents(extents), m_budget(budget) {
  if (!extents.empty()) {
    m_origin_x = extents.min_x;
    m_origin_y = extents.min_y;
  }
  const double side = extents.empty() ? 0 : std::max(extents.width(), extents.height());
  m_tolerance = side > 0 && detail > 0 ? side / detail : 0;
}

std::size_t MapRecording::bytes() const {
  // Counts elements in use, not reserved capacity, and charges a flat 64 bytes per layer, so this
  // is an estimate.
  return m_items.size() * sizeof(Item) + m_extras.size() * sizeof(Extra) + m_xy.size() * sizeof(float) +
         m_text.size() + m_layers.size() * 64;
}

std::uint32_t MapRecording::keep_vertices(const Entity& entity, bool points) {
  const std::int32_t last = entity.last_vertex();
  std::uint32_t kept = 0;
  float last_x = 0, last_y = 0;
  for (std::int32_t i = 0; i <= last; ++i) {
    const double dx = entity.x(i) - m_origin_x, dy = entity.y(i) - m_origin_y;
    // Values past the largest float, about 3.4e38, must not reach the cast below.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > 3e38 || std::fabs(dy) > 3e38) continue;
    const float x = static_cast<float>(dx), y = static_cast<float>(dy);
    // A figure keeps its last vertex, so its end stays where it was.
    const bool end = !points && i == last;
    // Both axes must be close for a vertex to go: with tolerance 2 after (0, 0), (1, 1) is dropped
    // but (1, 3) stays. Comparing with the last kept vertex means that small steps still add up to
    // a new one.
    if (kept > 0 && !end && std::fabs(x - last_x) < m_tolerance && std::fabs(y - last_y) < m_tolerance) continue;
    m_xy.push_back(x);
    m_xy.push_back(y);
    last_x = x;
    last_y = y;
    ++kept;
  }
  return kept;
}

void MapRecording::record(const Entity& entity) {
  if (entity.last_vertex() < 0) return;
  // Widened before the check for a full recording, so seen() also covers entities that are left
  // out.
  m_seen.widen(entity);
  if (m_full) {
    ++m_left_out;
    return;
  }
  Item item;
  item.kind = entity.kind;
  item.closed = entity.closed;
  item.rgb = entity.rgb;
  item.layer = m_layers.add(entity.layer, entity.rgb);
  item.first = static_cast<std::uint32_t>(m_xy.size() / 2);
  const bool figure = entity.kind == kind::Points || entity.kind == kind::Lines || entity.kind == kind::Polyline;
  if (figure) {
    item.count = keep_vertices(entity, entity.kind == kind::Points);
  } else {
    // Texts, circles and arcs stand at their first vertex.
    Entity first;
    first.add_vertex(entity.x(0), entity.y(0), 0);
    item.count = keep_vertices(first, true);
    Extra extra;
    extra.radius = entity.radius;
    extra.start_angle = entity.start_angle;
    extra.end_angle = entity.end_angle;
    extra.text_angle = entity.text_angle;
    extra.text_size = entity.text_size;
    extra.justification = entity.justification;
    if (entity.kind == kind::Text) {
      extra.text_at = static_cast<std::uint32_t>(m_text.size());
      extra.text_length = static_cast<std::uint32_t>(entity.text.size());
      m_text += entity.text;
    }
    item.extra = static_cast<std::int32_t>(m_extras.size());
    m_extras.push_back(extra);
  }
  // Without a usable coordinate there is nothing to place, so the extra just added is taken back
  // and no item refers to it.
  if (item.count == 0) {
    if (item.extra >= 0) m_extras.pop_back();
    return;
  }
  m_items.push_back(item);

  if (bytes() <= m_budget) return;
  // Thinning goes on to three quarters of the budget, not just below it, so that the next few
  // entities do not set off another full round.
  for (int round = 0; round < kMaxCoarsening && bytes() > m_budget * 3 / 4; ++round) coarsen();
  if (bytes() <= m_budget * 3 / 4) return;
  // Entities, not vertices, fill it: this one and those after it are left out.
  m_full = true;
  if (bytes() > m_budget) {
    // Copied after coarsen, which may have moved first. The newest item's data lies at the end of
    // each array, so cutting the ends removes exactly that item. Between three quarters and the
    // whole budget, the item is kept.
    const Item last = m_items.back();
    m_items.pop_back();
    m_xy.resize(2 * static_cast<std::size_t>(last.first));
    if (last.extra >= 0) {
      if (last.kind == kind::Text) m_text.resize(m_extras.back().text_at);
      m_extras.pop_back();
    }
    ++m_left_out;
  }
}

void MapRecording::coarsen() {
  // Zero would stay zero when doubled, so thinning starts from a tiny value.
  m_tolerance = m_tolerance > 0 ? m_tolerance * 2 : 1e-9;
  std::size_t out = 0;  // in vertices
  // Writing into the array being read works because items lie in vertex order and out never
  // overtakes the vertex being read.
  for (Item& item : m_items) {
    const std::uint32_t first = item.first, count = item.count;
    item.first = static_cast<std::uint32_t>(out);
    // Texts, circles and arcs have a single vertex, which is moved down unthinned.
    const bool thin = item.kind == kind::Points || item.kind == kind::Lines || item.kind == kind::Polyline;
    std::uint32_t kept = 0;
    float last_x = 0, last_y = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const float x = m_xy[2 * (first + i)], y = m_xy[2 * (first + i) + 1];
      const bool end = item.kind != kind::Points && i + 1 == count;
      if (thin && kept > 0 && !end && std::fabs(x - last_x) < m_tolerance && std::fabs(y - last_y) < m_tolerance)
        continue;
      m_xy[2 * out] = x;
      m_xy[2 * out + 1] = y;
      ++out;
      ++kept;
      last_x = x;
      last_y = y;
    }
    item.count = kept;
  }
  m_xy.resize(2 * out);
  // resize alone keeps the old capacity; this asks for the memory back.
  m_xy.shrink_to_fit();
}

void MapRecording::replay(Writer& target, const std::vector<bool>& shown) const {
  Entity entity;
  // A value no item carries, so the first item shown sets its layer name, even when that is
  // kOther.
  std::int32_t layer = LayerList::kOther - 1;  // none yet
  for (const Item& item : m_items) {
    // Items under kOther have a negative index and are not filtered by shown.
    if (item.layer >= 0 && static_cast<std::size_t>(item.layer) < shown.size() &&
        !shown[static_cast<std::size_t>(item.layer)])
      continue;
    entity.clear();
    entity.kind = item.kind;
    entity.closed = item.closed;
    entity.rgb = item.rgb;
    if (item.layer != layer) {
      layer = item.layer;
      entity.layer = layer >= 0 ? m_layers.name(layer) : std::string();
    }
    for (std::uint32_t i = 0; i < item.count; ++i)
      entity.add_vertex(m_origin_x + m_xy[2 * (item.first + i)], m_origin_y + m_xy[2 * (item.first + i) + 1], 0);
    if (item.extra >= 0) {
      const Extra& extra = m_extras[static_cast<std::size_t>(item.extra)];
      entity.radius = extra.radius;
      entity.start_angle = extra.start_angle;
      entity.end_angle = extra.end_angle;
      entity.text_angle = extra.text_angle;
      entity.text_size = extra.text_size;
      entity.justification = extra.justification;
      if (item.kind == kind::Text) entity.text.assign(m_text, extra.text_at, extra.text_length);
    }
    target.write(entity);
  }
}

}  // namespace quillon
