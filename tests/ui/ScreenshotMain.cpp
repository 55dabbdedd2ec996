// quillon_screenshot PATH.png [WINDOW]: a window as it opens, grabbed into a picture (the README's
// main window, and a look at the layout of the others). WINDOW: frmMain (default), frmProgress,
// frmLayers, fDBFSel, frmPoint, frmESRIType, fTRDig.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "core/FieldSelection.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "tables/CDFMap.h"
#include "ui/QtServices.h"
#include "ui/fDBFSel.h"
#include "ui/fTRDig.h"
#include "ui/frmESRIType.h"
#include "ui/frmLayers.h"
#include "ui/frmMain.h"
#include "ui/frmPoint.h"
#include "ui/frmProgress.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fputs("usage: quillon_screenshot PATH.png [WINDOW]\n", stderr);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QString which = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString("frmMain");
  quillon::FormatRegistry formats;
  quillon::register_all_formats(formats);
  quillon::QtServices services;
  quillon::frmMain main_window(formats, services);

  quillon::FieldSelection selection;
  for (const char* name : {"NAME", "TYPE", "LABEL"}) selection.AddField(name);
  for (const char* value : {"Road", "Lake", "Well"}) selection.AddEntry(value, 0);
  selection.SetLayerIndex(0);
  quillon::Collection layers{"Roads", "Faults", "Wells"}, codes;
  quillon::CDFMap table;

  std::unique_ptr<QWidget> other;
  if (which == "frmProgress") other = std::make_unique<quillon::frmProgress>(services, nullptr);
  else if (which == "fDBFSel") other = std::make_unique<quillon::fDBFSel>(selection, nullptr);
  else if (which == "frmPoint") other = std::make_unique<quillon::frmPoint>(nullptr);
  else if (which == "frmESRIType") other = std::make_unique<quillon::frmESRIType>(nullptr);
  else if (which == "fTRDig")
    other = std::make_unique<quillon::fTRDig>(std::vector<std::string>{"TWP", "RGE", "SEC"}, nullptr);
  else if (which == "frmLayers") {
    auto dialog = std::make_unique<quillon::frmLayers>(services, nullptr);
    dialog->Create(layers, codes, "AutoCAD DXF File Layer", {}, table);
    other = std::move(dialog);
  }
  QWidget& shown = other ? *other : static_cast<QWidget&>(main_window);
  shown.show();
  int status = 1;
  QTimer::singleShot(500, &shown, [&] {
    status = shown.grab().save(path) ? 0 : 1;
    // Hidden, not closed: the progress window would ask whether to cancel.
    shown.hide();
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
