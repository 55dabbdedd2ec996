// quillon_screenshot PATH.png [WINDOW]: a window as it opens, grabbed into a picture (the README's
// main window, and a look at the layout of the others). WINDOW: MainWindow (default), ProgressDialog,
// LayerMatchingDialog, FieldSelectionDialog, PointOutputDialog, ShapeTypeDialog, GridFieldsDialog.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "core/FieldSelection.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "tables/CodeTable.h"
#include "ui/QtServices.h"
#include "ui/FieldSelectionDialog.h"
#include "ui/GridFieldsDialog.h"
#include "ui/ShapeTypeDialog.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/MainWindow.h"
#include "ui/PointOutputDialog.h"
#include "ui/ProgressDialog.h"

int main(int argc, char** argv) {
  // QApplication takes argc by reference and removes the options it knows, such as -platform, so
  // the count is checked after it. It also has to exist before any widget is made.
  QApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fputs("usage: quillon_screenshot PATH.png [WINDOW]\n", stderr);
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QString which = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString("MainWindow");
  quillon::FormatRegistry formats;
  quillon::register_all_formats(formats);
  quillon::QtServices services;
  quillon::MainWindow main_window(formats, services);

  // Sample fields, values and layers, so that the dialogs that list such data do not open empty.
  quillon::FieldSelection selection;
  for (const char* name : {"NAME", "TYPE", "LABEL"}) selection.add_field(name);
  for (const char* value : {"Road", "Lake", "Well"}) selection.add_entry(value, 0);
  selection.set_layer_index(0);
  quillon::Collection layers{"Roads", "Faults", "Wells"}, codes;
  quillon::CodeTable table;

  // Declared after the services, selection and lists handed to the dialogs, so the dialog is
  // destroyed before them.
  std::unique_ptr<QWidget> other;
  if (which == "ProgressDialog") other = std::make_unique<quillon::ProgressDialog>(services, nullptr);
  else if (which == "FieldSelectionDialog") other = std::make_unique<quillon::FieldSelectionDialog>(selection, nullptr);
  else if (which == "PointOutputDialog") other = std::make_unique<quillon::PointOutputDialog>(nullptr);
  else if (which == "ShapeTypeDialog") other = std::make_unique<quillon::ShapeTypeDialog>(nullptr);
  else if (which == "GridFieldsDialog")
    other = std::make_unique<quillon::GridFieldsDialog>(std::vector<std::string>{"TWP", "RGE", "SEC"}, nullptr);
  else if (which == "LayerMatchingDialog") {
    // Kept under its own type until create has filled it, since a QWidget pointer does not offer
    // that call.
    auto dialog = std::make_unique<quillon::LayerMatchingDialog>(services, nullptr);
    dialog->create(layers, codes, "AutoCAD DXF File Layer", {}, table);
    other = std::move(dialog);
  }
  // A name that matches none of the dialogs leaves other empty, and the main window is shown.
  QWidget& shown = other ? *other : static_cast<QWidget&>(main_window);
  shown.show();
  // Stays 1 unless the picture is saved, so a failed save gives a failing exit code.
  int status = 1;
  // The half second lets the event loop lay out and paint the window before it is grabbed. The
  // captured locals outlive the timer because exec below does not return until quit is called.
  QTimer::singleShot(500, &shown, [&] {
    status = shown.grab().save(path) ? 0 : 1;
    // Hidden, not closed: the progress window would ask whether to cancel.
    shown.hide();
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
