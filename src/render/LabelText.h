#pragma once
// Text bytes of a file as a picture shows them: UTF-8 when they are valid UTF-8, else Latin-1 byte
// for byte, as the windows show them.
#include <QString>
#include <string_view>

namespace quillon {

QString label_text(std::string_view bytes);

}  // namespace quillon
