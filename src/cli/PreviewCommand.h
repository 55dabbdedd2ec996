#pragma once
// quillon-cli preview: a picture of the input, PNG, SVG or PDF, drawn without a display.
#include <QColor>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliContext.h"
#include "cli/CliOptions.h"
#include "core/FormatRegistry.h"

namespace CLI {
class App;
}

namespace quillon::cli {

// The options of preview besides the reader's and the output's.
struct PreviewOptions {
  std::string size = "1600x1200";
  bool legend = false;
  std::string background = "white";
  std::vector<std::string> layers;  // empty: every layer
};

// Adds the preview command and its options to the command line.
CLI::App* add_preview_command(CLI::App& app, CliOptions& options, PreviewOptions& preview, const FormatNames& names);

int preview_command(const CliOptions& options, const PreviewOptions& preview, const FormatRegistry& registry,
                    const CliContext& context);

namespace detail {
// The largest picture preview draws: a side of 10000 and 50 million pixels in all.
inline constexpr int kMaxPictureSide = 10000;
inline constexpr std::int64_t kMaxPicturePixels = 50'000'000;
// "WxH" (an "X" too), each side 1 or more and the picture within the limits; nullopt otherwise.
std::optional<QSize> parse_picture_size(std::string_view text);
// One of the program's colour names (RED, LIGHTYELLOW, ... any case), an SVG colour name or #RRGGBB;
// nullopt for anything else.
std::optional<QColor> parse_background(const std::string& text);
}  // namespace detail

}  // namespace quillon::cli
