/*
 * Default answers for a Services without a front end. Questions are answered as if the user backed
 * out, and dialogs return empty results. Settings live in m_settings, which the three settings
 * functions reach through section_key, so they last only as long as the object.
 */
#include "core/Services.h"

#include <filesystem>

namespace quillon {

MsgResult Services::message_box(const std::string&, const std::string&, MsgIcon, MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::OKCancel: return MsgResult::Cancel;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
  }
  return MsgResult::Cancel;
}

std::optional<std::string> Services::prompt(const std::string&, const std::string&, const std::string&) {
  return std::nullopt;
}

FileDialogResult Services::file_dialog(const FileDialogRequest&) { return {}; }

std::string Services::program_folder() const {
  std::error_code ec;
  // On Linux this link names the running program; the error code form avoids an exception, and a
  // failure falls back to the current folder.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

// The separator keeps pairs distinct: without it "AB" + "C" and "A" + "BC" would share one key.
static std::string section_key(const std::string& app, const std::string& section) {
  return app + '\x1f' + section;
}

std::string Services::get_setting(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& fallback) {
  // Looking up an unknown section adds it empty to the map.
  for (const auto& [k, v] : m_settings[section_key(app, section)])
    if (k == key) return v;
  return fallback;
}

void Services::save_setting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
  // Replacing in place keeps one pair per key, in the order first saved.
  auto& pairs = m_settings[section_key(app, section)];
  for (auto& [k, v] : pairs)
    if (k == key) {
      v = value;
      return;
    }
  pairs.emplace_back(key, value);
}

std::vector<std::pair<std::string, std::string>> Services::get_all_settings(const std::string& app,
                                                                          const std::string& section) {
  return m_settings[section_key(app, section)];
}

TownshipRangeFields Services::choose_township_range_fields(const std::vector<std::string>&) { return {}; }

}  // namespace quillon
