#pragma once
// MapRecording: a writer that keeps the entities of a drawing in memory, thinned to the detail a
// picture of the whole drawing can show when magnified, so that a window redraws at any zoom and
// with any layers without reading the file again.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extents.h"
#include "core/Writer.h"
#include "render/ExtentsCollector.h"
#include "render/LayerList.h"

namespace quillon {

class MapRecording : public Writer {
 public:
  // Vertices closer than extents' larger side / detail to the last one kept are dropped. When the
  // recording outgrows budget bytes the tolerance doubles and what was kept is thinned again; when
  // that is not enough, later entities are left out.
  explicit MapRecording(const Extents& extents, double detail = 16384, std::size_t budget = 48u << 20);

  void set_filename(const std::string& path) override { m_filename = path; }
  const std::string& filename() const override { return m_filename; }
  WriteOutcome write(Entity& entity) override {
    record(entity);
    return WriteOutcome::written(1);
  }
  void record(const Entity& entity);

  // Hands the kept entities to target in their order, leaving out those of layers whose entry in
  // shown is false (layers past its end are shown).
  void replay(Writer& target, const std::vector<bool>& shown = {}) const;

  // The extents the recording was made for, and those of what it was handed.
  const Extents& extents() const { return m_extents; }
  const Extents& seen() const { return m_seen.extents(); }
  const LayerList& layers() const { return m_layers; }
  std::size_t entities() const { return m_items.size(); }
  std::size_t vertices() const { return m_xy.size() / 2; }
  // Entities left out to stay within the budget.
  std::int64_t left_out() const { return m_left_out; }
  std::size_t bytes() const;
  double tolerance() const { return m_tolerance; }

 private:
  struct Item {
    std::uint32_t first = 0;  // in m_xy, counted in vertices
    std::uint32_t count = 0;
    std::int32_t rgb = 0;
    std::int32_t layer = LayerList::kOther;
    std::int32_t extra = -1;  // in m_extras, for texts, circles and arcs
    std::uint8_t kind = 0;
    std::uint8_t closed = 0;
  };
  struct Extra {
    float radius = 0, start_angle = 0, end_angle = 0;
    double text_angle = 0;
    std::int32_t text_size = 0;
    std::uint8_t justification = 0;
    std::uint32_t text_at = 0, text_length = 0;  // in m_text
  };

  // Appends the entity's vertices thinned by the tolerance; returns how many were kept.
  std::uint32_t keep_vertices(const Entity& entity, bool points);
  // Doubles the tolerance and thins every kept figure again.
  void coarsen();

  std::string m_filename;
  Extents m_extents;
  double m_origin_x = 0, m_origin_y = 0;  // vertices are kept as floats from here
  double m_tolerance;
  std::size_t m_budget;
  std::vector<Item> m_items;
  std::vector<Extra> m_extras;
  std::vector<float> m_xy;
  std::string m_text;
  LayerList m_layers;
  ExtentsCollector m_seen;
  std::int64_t m_left_out = 0;
  bool m_full = false;
};

}  // namespace quillon
