#pragma once
// An ordered collection of texts indexed from 1, as Layers and Codes are handed between parts.
#include <string>
#include <vector>

namespace quillon {

class Collection {
 public:
  Collection() = default;
  Collection(std::initializer_list<std::string> items) : m_items(items) {}

  int count() const { return static_cast<int>(m_items.size()); }
  bool empty() const { return m_items.empty(); }
  // Item i, 1-based; an index outside 1..Count raises error 9.
  const std::string& item(int i) const;
  void add(std::string item) { m_items.push_back(std::move(item)); }
  void remove(int i);
  void clear() { m_items.clear(); }
  // The first position (1-based) whose item equals text exactly, 0 when none.
  int index_of(const std::string& text) const;

  const std::vector<std::string>& items() const { return m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<std::string> m_items;
};

// The code of the first position where layers equals layer exactly, else "0900000".
std::string code_for_layer(const Collection& layers, const Collection& codes, const std::string& layer);

inline constexpr const char* kDefaultCode = "0900000";

}  // namespace quillon
