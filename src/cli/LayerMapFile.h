#pragma once
// The --layer-map file: CSV lines "layer,code" or "layer,description". A field may be quoted
// ("a, b" with "" for a quote inside); unquoted fields lose their surrounding spaces; blank lines
// are skipped; line ends of any kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

struct LayerMapEntry {
  std::string layer;
  std::string code_or_description;
  std::int64_t line = 0;  // 1-based, for messages
};

// True when a line's second field is an entity code (seven digits) rather than a description:
// codes need no $CDF.MAP.
bool is_code_text(std::string_view text);

// Throws UsageError naming the file and line of a line that is not two fields.
std::vector<LayerMapEntry> read_layer_map(const std::string& path);

// The same over text already read; path names it in messages.
std::vector<LayerMapEntry> parse_layer_map(const std::string& text, const std::string& path);

}  // namespace quillon::cli
