/*
 * Counts entities per layer in order of first appearance, trying the previous layer before the
 * index because neighbours often share one. A layer keeps its first colour.
 */
#include "render/LayerList.h"

namespace quillon {

int LayerList::add(const std::string& name, std::int32_t rgb) {
  if (m_last != kOther && m_entries[static_cast<std::size_t>(m_last)].name == name) {
    ++m_entries[static_cast<std::size_t>(m_last)].entities;
    return m_last;
  }
  auto found = m_index.find(name);
  if (found == m_index.end()) {
    // Once full, new names are only tallied together, while known layers go on counting.
    if (m_entries.size() >= kMaxLayers) {
      ++m_other;
      return kOther;
    }
    found = m_index.emplace(name, static_cast<int>(m_entries.size())).first;
    m_entries.push_back({name, rgb, 0});
  }
  m_last = found->second;
  ++m_entries[static_cast<std::size_t>(m_last)].entities;
  return m_last;
}

int LayerList::find(const std::string& name) const {
  const auto found = m_index.find(name);
  return found == m_index.end() ? kOther : found->second;
}

}  // namespace quillon
