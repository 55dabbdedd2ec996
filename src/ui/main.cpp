// quillon: the desktop program.
#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string_view>

#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "ui/QtServices.h"
#include "ui/MainWindow.h"
#include "util/Version.h"

// Answers --version on standard output, or builds the format registry and the services, hands both
// to the main window and returns the exit code of the Qt event loop.
int main(int argc, char** argv) {
  // Answered before QApplication, which needs a display.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::cout << "quillon " << quillon::kVersion << '\n';
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("quillon");
  QApplication::setApplicationVersion(quillon::kVersion);
  QApplication::setWindowIcon(QIcon(":/quillon/quillon.png"));
  QApplication::setDesktopFileName("quillon");

  // Declared in this order so that the window is destroyed first, then the services and the
  // registry it was given.
  quillon::FormatRegistry formats;
  quillon::register_all_formats(formats);
  quillon::QtServices services;
  quillon::MainWindow window(formats, services);
  window.show();
  return QApplication::exec();
}
