#pragma once
// Texts on their way to GDAL, which takes UTF-8: the exploration formats hold Latin-1 bytes.
#include <string>
#include <string_view>

namespace quillon::detail {

// The text itself when it is UTF-8 already (plain ASCII included), else its bytes read as Latin-1.
std::string gdal_text(std::string_view text);

}  // namespace quillon::detail
