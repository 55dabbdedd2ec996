#pragma once
// Text for a terminal: names and lines from input files may hold any bytes, and a terminal shows
// invalid UTF-8 as garbage and obeys control characters. Valid UTF-8 is kept; every other byte,
// and every control character, becomes \xNN.
#include <string>
#include <string_view>

namespace quillon::cli {

std::string terminal_text(std::string_view bytes);

}  // namespace quillon::cli
