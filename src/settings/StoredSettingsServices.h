#pragma once
// The part of the platform both front ends share: the settings store. The desktop program and
// quillon-cli derive their services from this, so layer matches and table locations remembered by
// one are offered by the other.
#include <string>
#include <utility>
#include <vector>

#include "core/Services.h"
#include "settings/QtSettingsStore.h"

namespace quillon {

class StoredSettingsServices : public Services {
 public:
  // settings_folder: where the INI files live; empty for the user's configuration folder.
  explicit StoredSettingsServices(std::string settings_folder = {}, SettingsWrites writes = SettingsWrites::AtOnce)
      : m_store(std::move(settings_folder), writes) {}

  std::string get_setting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback = {}) override {
    return m_store.get(app, section, key, fallback);
  }
  void save_setting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    m_store.save(app, section, key, value);
  }
  std::vector<std::pair<std::string, std::string>> get_all_settings(const std::string& app,
                                                                  const std::string& section) override {
    return m_store.all(app, section);
  }

 private:
  QtSettingsStore m_store;
};

}  // namespace quillon
