#pragma once
// The answers of a table search by text: an open table file does not change during a run, so the record
// a text leads to (0 for none) stays the same, and a run looks the same few texts up per entity.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace quillon {

class SearchMemo {
 public:
  // The record number remembered for text, if any.
  std::optional<std::int32_t> find(const std::string& text) const {
    const auto it = m_answers.find(text);
    if (it == m_answers.end()) return std::nullopt;
    return it->second;
  }
  // Remembers the answer for text; past kCapacity texts (a file of ever new codes) nothing more.
  void remember(const std::string& text, std::int32_t record) {
    if (m_answers.size() < kCapacity) m_answers.emplace(text, record);
  }

 private:
  static constexpr std::size_t kCapacity = 4096;
  std::unordered_map<std::string, std::int32_t> m_answers;
};

}  // namespace quillon
