#pragma once
// The per-user settings store: one INI file per application under the user's configuration folder
// (~/.config/quillon/<application>.ini), one group per section.
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class UiSettingsStore {
 public:
  /// One value, or fallback when the key is not stored.
  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& fallback) const;
  /// Stores one value, replacing an existing one.
  void save(const std::string& app, const std::string& section, const std::string& key, const std::string& value);
  /// Every pair of a section, in the store's order.
  std::vector<std::pair<std::string, std::string>> all(const std::string& app, const std::string& section) const;
};

}  // namespace quillon
