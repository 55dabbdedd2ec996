#pragma once
// Byte strings from files on screen: shown decoded, never changed. A text that is valid UTF-8 is
// shown as UTF-8, anything else byte for byte as Latin-1.
#include <QString>
#include <string>

namespace quillon {

/// The text of file bytes as the windows show it (UTF-8 when valid, else Latin-1).
QString display_text(const std::string& bytes);

/// A path typed or chosen in a window, as the engine's byte string.
std::string path_bytes(const QString& path);
/// An engine path as a window shows it.
QString path_text(const std::string& path);

}  // namespace quillon
