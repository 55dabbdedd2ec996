#pragma once
// The per-user settings store of both front ends: one QSettings INI file per application name under
// the user's configuration folder (~/.config/quillon/<app>.ini), a group per section.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class QtSettingsStore {
 public:
  // folder: where the INI files live; empty for the user's configuration folder
  // ($XDG_CONFIG_HOME/quillon, else ~/.config/quillon).
  explicit QtSettingsStore(std::string folder = {});
  ~QtSettingsStore();
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  // One value, or fallback when the key is not stored.
  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& fallback = {}) const;
  // Stores one value (replacing an existing one) and writes the file at once, so that the other
  // front end sees it.
  void save(const std::string& app, const std::string& section, const std::string& key, const std::string& value);
  // Every pair of a section, in the order the store keeps them.
  std::vector<std::pair<std::string, std::string>> all(const std::string& app, const std::string& section) const;

  // The INI file of an application.
  std::string file_path(const std::string& app) const;

  // The default folder of the INI files.
  static std::string default_folder();

 private:
  std::string m_folder;
};

}  // namespace quillon
