#include "render/PictureFile.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <array>

#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {

[[noreturn]] void cannot_write(const std::string& path, const QString& why) {
  throw QuillonError(err::FileAccess, "Preview", "Cannot write the picture: " + why.toStdString(), ErrorLocation{path});
}

QString file_name(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The file is opened before any reading, so a picture that cannot be written stops at once.
void open_for_writing(QFile& file, const std::string& path) {
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) cannot_write(path, file.errorString());
}

}  // namespace

namespace detail {

QImage exact_palette(const QImage& image) {
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return {};
  QImage indexed(image.size(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  // The colours met so far in a small open table: 256 colours fill a quarter of it at most.
  constexpr std::size_t kSlots = 1024;
  std::array<QRgb, kSlots> slot_colour{};
  std::array<int, kSlots> slot_index;
  slot_index.fill(-1);
  QRgb last = 0;
  uchar last_index = 0;
  bool have_last = false;
  const int width = image.width(), height = image.height();
  for (int y = 0; y < height; ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = in[x];
      // A map is mostly runs of one colour: the last pixel's answer is tried first.
      if (!have_last || pixel != last) {
        std::size_t slot = (pixel * 2654435761u) >> 22 & (kSlots - 1);
        while (slot_index[slot] >= 0 && slot_colour[slot] != pixel) slot = (slot + 1) & (kSlots - 1);
        if (slot_index[slot] < 0) {
          if (colours.size() == 256) return {};
          slot_colour[slot] = pixel;
          slot_index[slot] = static_cast<int>(colours.size());
          colours.push_back(pixel);
        }
        last_index = static_cast<uchar>(slot_index[slot]);
        last = pixel;
        have_last = true;
      }
      out[x] = last_index;
    }
  }
  indexed.setColorTable(colours);
  return indexed;
}

}  // namespace detail

std::optional<PictureKind> picture_kind(const std::string& path) {
  const std::string name = file_name_part(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string_view ext = std::string_view(name).substr(dot);
  if (i_equals(ext, ".png")) return PictureKind::Png;
  if (i_equals(ext, ".svg")) return PictureKind::Svg;
  if (i_equals(ext, ".pdf")) return PictureKind::Pdf;
  return std::nullopt;
}

RenderResult render_picture(const MapRenderer& renderer, EntitySource& source, const std::string& path,
                            PictureKind kind, QSize size) {
  QFile file(file_name(path));
  open_for_writing(file, path);
  RenderResult result;
  auto discard = [&] {
    file.close();
    file.remove();
  };
  try {
    switch (kind) {
      case PictureKind::Png: {
        QImage image(size, QImage::Format_RGB32);
        result = renderer.render(source, image);
        if (result.cancelled || !result.checks_passed) break;
        QImageWriter writer(&file, "png");
        // zlib's fastest level (Qt takes it from the quality): a map, mostly background, comes out
        // half again as large in a third of the time of the default level.
        writer.setQuality(80);
        // Most maps have a few hundred colours at most: as a palette picture the file is a third
        // of the size and written in a third of the time.
        const QImage palette = detail::exact_palette(image);
        if (!writer.write(palette.isNull() ? image : palette)) cannot_write(path, writer.errorString());
        break;
      }
      case PictureKind::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(file_name(file_name_part(path)));
        svg.setDescription("Map preview by Quillon");
        result = renderer.render(source, svg);
        break;
      }
      case PictureKind::Pdf: {
        QPdfWriter pdf(&file);
        // One device unit per point, so the size asked for is the page's size in points.
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        pdf.setCreator("Quillon");
        result = renderer.render(source, pdf);
        break;
      }
    }
  } catch (...) {
    discard();
    throw;
  }
  if (result.cancelled || !result.checks_passed) {
    discard();
    return result;
  }
  if (!file.flush() || file.error() != QFileDevice::NoError) cannot_write(path, file.errorString());
  file.close();
  return result;
}

}  // namespace quillon
