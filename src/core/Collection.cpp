#include "core/Collection.h"

#include "util/Error.h"

namespace quillon {

const std::string& Collection::Item(int i) const {
  if (i < 1 || i > Count()) RaiseError(err::SubscriptOutOfRange);
  return m_items[static_cast<std::size_t>(i - 1)];
}

void Collection::Remove(int i) {
  if (i < 1 || i > Count()) RaiseError(err::SubscriptOutOfRange);
  m_items.erase(m_items.begin() + (i - 1));
}

int Collection::IndexOf(const std::string& text) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == text) return static_cast<int>(i + 1);
  return 0;
}

std::string CodeForLayer(const Collection& layers, const Collection& codes, const std::string& layer) {
  const int i = layers.IndexOf(layer);
  if (i == 0 || i > codes.Count()) return kDefaultCode;
  return codes.Item(i);
}

}  // namespace quillon
