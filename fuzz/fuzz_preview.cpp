// The preview renderer on made-up entities (preview/PreviewScene.h says how the bytes read): any
// coordinates, radii, angles, text sizes, texts, colours and layers, drawn through the conversion
// run into a small PNG, SVG or PDF picture, or into the preview window's picture from a recording,
// under Qt's offscreen platform. Anything but a QuillonError is a finding.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "preview/PreviewScene.h"
#include "util/Error.h"

namespace {

// Qt's warnings (a font substituted, a runtime folder not set) would drown the fuzzer's log; what
// stops Qt still shows.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

// Fontconfig keeps what Qt's font database loads until the process ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(quiet_qt_messages);
  static int argc = 1;
  static char name[] = "fuzz_preview";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  // The font database is loaded once here, not within the first input's time limit.
  QImage warm(8, 8, QImage::Format_RGB32);
  QPainter painter(&warm);
  painter.drawText(QPointF(0, 8), "0");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillon;
  const std::filesystem::path input = fuzz::process_folder() / "input.scene";
  fuzz::write_file(input, data, size);
  try {
    (void)preview_scene::draw_scene_file(input.string(), fuzz::process_folder().string());
  } catch (const QuillonError&) {
    // A clear error is the right answer to a picture that cannot be made.
  }
  return 0;
}
