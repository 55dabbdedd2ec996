#pragma once
// Byte strings from files on screen: shown decoded, never changed. A text that is valid UTF-8 is
// shown as UTF-8, anything else byte for byte as Latin-1.
#include <QString>
#include <string>

namespace quillon {

/// The text of file bytes as the windows show it (UTF-8 when valid, else Latin-1).
QString DisplayText(const std::string& bytes);

/// A path typed or chosen in a window, as the engine's byte string.
std::string PathBytes(const QString& path);
/// An engine path as a window shows it.
QString PathText(const std::string& path);

}  // namespace quillon
