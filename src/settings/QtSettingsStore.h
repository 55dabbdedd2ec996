#pragma once
// The per-user settings store of both front ends: one QSettings INI file per application name under
// the user's configuration folder (~/.config/quillon/<app>.ini), a group per section.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QSettings;

namespace quillon {

// When a saved value reaches its file. Each write of the file is a rewrite with a sync to disk;
// a dialog that saves a value per layer would wait for each.
enum class SettingsWrites {
  AtOnce,    // before save returns
  Gathered,  // when the program's event loop next runs (or the store goes), once for the values
             // saved since: for a program with an event loop
};

class QtSettingsStore {
 public:
  // folder: where the INI files live; empty for the user's configuration folder
  // ($XDG_CONFIG_HOME/quillon, else ~/.config/quillon).
  explicit QtSettingsStore(std::string folder = {}, SettingsWrites writes = SettingsWrites::AtOnce);
  ~QtSettingsStore();
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  // One value, or fallback when the key is not stored.
  std::string get(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& fallback = {}) const;
  // Stores one value (replacing an existing one) and writes the file, so that the other front end
  // sees it: at once, or gathered with the values saved after it (see SettingsWrites). This store
  // reads what it saved in either case.
  void save(const std::string& app, const std::string& section, const std::string& key, const std::string& value);
  // Writes every gathered value now.
  void flush();
  // Every pair of a section, in the order the store keeps them.
  std::vector<std::pair<std::string, std::string>> all(const std::string& app, const std::string& section) const;

  // The INI file of an application.
  std::string file_path(const std::string& app) const;

  // The default folder of the INI files.
  static std::string default_folder();

 private:
  // The settings of an application: opened for each call, or kept while values are gathered.
  QSettings& settings_of(const std::string& app) const;

  std::string m_folder;
  SettingsWrites m_writes;
  mutable std::map<std::string, std::unique_ptr<QSettings>> m_open;
  std::set<std::string> m_unwritten;  // applications with gathered values not yet written
  std::unique_ptr<QObject> m_flush_context;  // a pending flush dies with the store
  bool m_flush_pending = false;
};

}  // namespace quillon
