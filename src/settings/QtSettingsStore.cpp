#include "settings/QtSettingsStore.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QVariant>
#include <cstdlib>

namespace quillon {

namespace detail {

// Section and key names are byte strings (layer names of any file). Each byte becomes the Latin-1
// character of the same number, which QSettings writes as itself or as %XX. QSettings reads "/" and
// "\" as group separators, so those two bytes go to the characters 0x100 above them instead; no byte
// maps there otherwise, which keeps the mapping reversible. The empty name, which QSettings cannot
// hold, is the lone character 0x100.
constexpr char16_t kShift = 0x100;

QString encode_name(const std::string& name) {
  if (name.empty()) return QString(QChar(kShift));
  QString out;
  out.reserve(static_cast<qsizetype>(name.size()));
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    out += QChar(static_cast<char16_t>(byte == '/' || byte == '\\' ? kShift + byte : byte));
  }
  return out;
}

std::string decode_name(const QString& name) {
  if (name.size() == 1 && name.at(0).unicode() == kShift) return {};
  std::string out;
  out.reserve(static_cast<std::size_t>(name.size()));
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    out += static_cast<char>(u >= kShift ? u - kShift : u);
  }
  return out;
}

// Values that are UTF-8 are stored as text, so that the file reads well; any other bytes (a path
// in another encoding) as a byte array, which QSettings keeps exactly.
QVariant encode_value(const std::string& value) {
  const QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() == bytes) return text;
  return bytes;
}

std::string decode_value(const QVariant& value) {
  QByteArray bytes;
  switch (value.typeId()) {
    case QMetaType::QByteArray: bytes = value.toByteArray(); break;
    // An unquoted "a, b" typed into the file by hand reads as a list.
    case QMetaType::QStringList: bytes = value.toStringList().join(QStringLiteral(", ")).toUtf8(); break;
    default: bytes = value.toString().toUtf8(); break;
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string file_safe(std::string app) {
  for (char& c : app)
    if (c == '/' || c == '\\') c = '_';
  return app.empty() ? std::string("_") : app;
}

QString to_qpath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace detail

QtSettingsStore::QtSettingsStore(std::string folder, SettingsWrites writes)
    : m_folder(folder.empty() ? default_folder() : std::move(folder)), m_writes(writes) {}

QtSettingsStore::~QtSettingsStore() { flush(); }

std::string QtSettingsStore::default_folder() {
  // The XDG rule: only an absolute XDG_CONFIG_HOME counts.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : ".") + "/.config";
  }
  return base + "/quillon";
}

std::string QtSettingsStore::file_path(const std::string& app) const {
  return m_folder + "/" + detail::file_safe(app) + ".ini";
}

QSettings& QtSettingsStore::settings_of(const std::string& app) const {
  std::unique_ptr<QSettings>& settings = m_open[app];
  // Written at once, the file is read anew for every call, as another program may have written it.
  if (m_writes == SettingsWrites::AtOnce) settings.reset();
  if (!settings) {
    settings = std::make_unique<QSettings>(detail::to_qpath(file_path(app)), QSettings::IniFormat);
  } else if (!m_unwritten.count(app)) {
    // With nothing of ours waiting, what another program wrote since is read in.
    settings->sync();
  }
  return *settings;
}

std::string QtSettingsStore::get(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  QSettings& settings = settings_of(app);
  settings.beginGroup(detail::encode_name(section));
  const QString name = detail::encode_name(key);
  std::string value = settings.contains(name) ? detail::decode_value(settings.value(name)) : fallback;
  settings.endGroup();
  return value;
}

void QtSettingsStore::save(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
  QSettings& settings = settings_of(app);
  settings.beginGroup(detail::encode_name(section));
  settings.setValue(detail::encode_name(key), detail::encode_value(value));
  settings.endGroup();
  if (m_writes == SettingsWrites::AtOnce) {
    settings.sync();
    return;
  }
  m_unwritten.insert(app);
  if (m_flush_pending) return;
  if (!m_flush_context) m_flush_context = std::make_unique<QObject>();
  m_flush_pending = true;
  QTimer::singleShot(0, m_flush_context.get(), [this] { flush(); });
}

void QtSettingsStore::flush() {
  m_flush_pending = false;
  for (const std::string& app : m_unwritten)
    if (const auto open = m_open.find(app); open != m_open.end()) open->second->sync();
  m_unwritten.clear();
}

std::vector<std::pair<std::string, std::string>> QtSettingsStore::all(const std::string& app,
                                                                      const std::string& section) const {
  QSettings& settings = settings_of(app);
  settings.beginGroup(detail::encode_name(section));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const QString& name : settings.childKeys())
    pairs.emplace_back(detail::decode_name(name), detail::decode_value(settings.value(name)));
  settings.endGroup();
  return pairs;
}

}  // namespace quillon
