/*
 * Keeps string settings in INI files through QSettings. Each call opens the application's file
 * anew, enters the section as a group and works with encoded keys, so the class itself holds no
 * state between calls.
 */
#include "ui/UiSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace quillon {

namespace {

// Layer names may hold "/", "\", "=", spaces and any byte; QSettings gives several of them a
// meaning, so keys and section names are stored percent-encoded.
QString encode(const std::string& bytes) {
  // The key A/B becomes A%2FB; unencoded, QSettings would read the slash as a group A holding a
  // key B.
  return QString::fromLatin1(QByteArray::fromStdString(bytes).toPercentEncoding());
}

std::string decode(const QString& text) { return QByteArray::fromPercentEncoding(text.toLatin1()).toStdString(); }

QString file_for(const std::string& app) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quillon";
  // The folder may not exist on first use; mkpath also succeeds when it is already there.
  QDir().mkpath(folder);
  return folder + "/" + encode(app) + ".ini";
}

}  // namespace

std::string UiSettingsStore::get(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  QSettings store(file_for(app), QSettings::IniFormat);
  store.beginGroup(encode(section));
  const QVariant value = store.value(encode(key));
  if (!value.isValid()) return fallback;
  return value.toByteArray().toStdString();
}

void UiSettingsStore::save(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
  QSettings store(file_for(app), QSettings::IniFormat);
  store.beginGroup(encode(section));
  // Stored as a QByteArray and not as text, so no character decoding can alter the bytes. The
  // change is written out at the latest when store is destroyed on return.
  store.setValue(encode(key), QByteArray::fromStdString(value));
}

std::vector<std::pair<std::string, std::string>> UiSettingsStore::all(const std::string& app,
                                                                      const std::string& section) const {
  QSettings store(file_for(app), QSettings::IniFormat);
  store.beginGroup(encode(section));
  std::vector<std::pair<std::string, std::string>> pairs;
  // The keys come back still encoded, which is the form value() needs; decoding is for the
  // caller's pair alone.
  for (const QString& key : store.childKeys())
    pairs.emplace_back(decode(key), store.value(key).toByteArray().toStdString());
  return pairs;
}

}  // namespace quillon
