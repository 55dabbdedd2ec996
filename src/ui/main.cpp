// quillon: the desktop program.
#include <QApplication>
#include <QIcon>

#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "ui/QtServices.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("quillon");
  QApplication::setWindowIcon(QIcon(":/quillon/quillon.png"));
  QApplication::setDesktopFileName("quillon");

  quillon::FormatRegistry formats;
  quillon::register_all_formats(formats);
  quillon::QtServices services;
  quillon::MainWindow window(formats, services);
  window.show();
  return QApplication::exec();
}
