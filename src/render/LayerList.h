#pragma once
// The layers of a drawing in the order they first appear, each with the colour it first had.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

struct LayerEntry {
  std::string name;
  std::int32_t rgb = 0;      // red + 256 * green + 65536 * blue of its first entity
  std::int64_t entities = 0;
};

class LayerList {
 public:
  // A hostile file may name a new layer on every entity: past this many, entities count as
  // "other layers" and no more names are kept.
  static constexpr std::size_t kMaxLayers = 4096;
  static constexpr int kOther = -1;

  // The index of the layer, added with this colour on first sight; kOther once the list is full.
  int add(const std::string& name, std::int32_t rgb);
  // The index of the layer; kOther when it is not in the list.
  int find(const std::string& name) const;

  const std::vector<LayerEntry>& entries() const { return m_entries; }
  std::size_t size() const { return m_entries.size(); }
  const std::string& name(int index) const { return m_entries[static_cast<std::size_t>(index)].name; }
  // Entities of layers that found no room.
  std::int64_t other_entities() const { return m_other; }

 private:
  std::vector<LayerEntry> m_entries;
  std::unordered_map<std::string, int> m_index;
  // Entities come in runs of one layer: the last answer is checked before the map.
  int m_last = kOther;
  std::int64_t m_other = 0;
};

}  // namespace quillon
