#pragma once
// A map rendered into a picture file: PNG through QImage, SVG through QSvgGenerator, PDF through
// QPdfWriter.
#include <QImage>
#include <QSize>
#include <optional>
#include <string>

#include "render/MapRenderer.h"

namespace quillon {

enum class PictureKind { Png, Svg, Pdf };

// The kind a path's extension names (".png", ".svg", ".pdf", any letter case); nullopt otherwise.
std::optional<PictureKind> picture_kind(const std::string& path);

// Renders the source into the file at path, size device units (pixels; points for PDF) wide and
// high. A failure to write raises an error naming the file; a cancelled rendering leaves no file.
RenderResult render_picture(const MapRenderer& renderer, EntitySource& source, const std::string& path,
                            PictureKind kind, QSize size);

namespace detail {
// The picture as a palette picture with exactly its colours, when it has 256 at most; a null image
// when it has more.
QImage exact_palette(const QImage& image);
}  // namespace detail

}  // namespace quillon
