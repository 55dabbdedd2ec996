/*
 * Keeps texts in a vector but counts positions from 1, which leaves 0 free to mean "not found".
 * code_for_layer() pairs two collections by position.
 */
#include "core/Collection.h"

#include "util/Error.h"

namespace quillon {

const std::string& Collection::item(int i) const {
  if (i < 1 || i > count()) raise_error(err::SubscriptOutOfRange, "Collection", {}, "item " + std::to_string(i));
  return m_items[static_cast<std::size_t>(i - 1)];
}

void Collection::remove(int i) {
  if (i < 1 || i > count()) raise_error(err::SubscriptOutOfRange, "Collection", {}, "item " + std::to_string(i));
  // Later items move down by one, so positions noted earlier beyond i no longer fit.
  m_items.erase(m_items.begin() + (i - 1));
}

int Collection::index_of(const std::string& text) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == text) return static_cast<int>(i + 1);
  return 0;
}

std::string code_for_layer(const Collection& layers, const Collection& codes, const std::string& layer) {
  const int i = layers.index_of(layer);
  // The codes may be fewer than the layers: with 3 layers and 2 codes, the third layer gets the
  // default code instead of an error.
  if (i == 0 || i > codes.count()) return kDefaultCode;
  return codes.item(i);
}

}  // namespace quillon
