// quillon_window_timing INPUT.dxf OUTPUT.shp: one DXF to Shapefile (polyline) conversion through the
// main window, its progress window attached and events processed per entity as in the program,
// timed from Apply to the progress window's Done. The dialogs are answered as quillon-cli's
// "--shape-type polyline --match none" would: no layer matched, polylines. The layer dialog is
// closed with Done, so the entities keep their empty codes where "--match none" gives the default
// code: the .shp and .shx are the same as quillon-cli's, the code column of the .dbf is not. The
// code tables are taken from the input's folder (as scripts/bench writes them). Not run by ctest;
// the settings go to a temporary XDG_CONFIG_HOME.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/FormatRegistry.h"
#include "core/TableLocation.h"
#include "formats/register_all.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/Paths.h"
#include "ui/QtServices.h"
#include "ui/ShapeTypeDialog.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace {

using Clock = std::chrono::steady_clock;

// QtServices whose modal dialogs are answered at once, and whose message boxes are printed.
class TimingServices : public quillon::QtServices {
 public:
  Clock::time_point done_at{};
  int failures = 0;

  int exec_dialog(QDialog& dialog) override {
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (auto* layers = dynamic_cast<quillon::LayerMatchingDialog*>(&dialog)) {
      layers->done_button->click();
    } else if (auto* type = dynamic_cast<quillon::ShapeTypeDialog*>(&dialog)) {
      type->polyline_option->setChecked(true);
      type->continue_button->click();
    } else if (auto* progress = dynamic_cast<quillon::ProgressDialog*>(&dialog)) {
      done_at = Clock::now();  // the run has ended; the window waits for Done
      progress->done_button->click();
    } else {
      std::fprintf(stderr, "unexpected dialog %s\n", dialog.objectName().toUtf8().constData());
      ++failures;
    }
    if (dialog.isVisible()) dialog.close();
    return dialog.result();
  }

  std::optional<std::string> prompt(const std::string& title, const std::string&, const std::string&) override {
    std::fprintf(stderr, "prompt: %s\n", title.c_str());
    ++failures;
    return std::nullopt;
  }

  quillon::MsgResult message_box(const std::string& title, const std::string& text, quillon::MsgIcon icon,
                                quillon::MsgButtons buttons) override {
    std::fprintf(stderr, "message: %s: %s\n", title.c_str(), text.c_str());
    ++failures;
    return quillon::Services::message_box(title, text, icon, buttons);
  }
};

int find_item(const QComboBox& box, const QString& pattern, const QString& unless) {
  for (int i = 0; i < box.count(); ++i)
    if (box.itemText(i).contains(pattern) && (unless.isEmpty() || !box.itemText(i).contains(unless))) return i;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: quillon_window_timing INPUT.dxf OUTPUT.shp\n", stderr);
    return 2;
  }
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QApplication app(argc, argv);
  quillon::FormatRegistry formats;
  quillon::register_all_formats(formats);
  TimingServices services;
  const std::string folder = quillon::folder_part(argv[1]);
  for (const auto& [app, name] : {std::pair{quillon::kCodeTableApp, quillon::kCodeTableFileName},
                                  std::pair{quillon::kStyleTableApp, quillon::kStyleTableFileName}})
    services.save_setting(app, quillon::kLocationsSection, name, quillon::add_backslash(folder) + name);
  quillon::MainWindow window(formats, services);
  window.show();
  QCoreApplication::processEvents();
  const int in = find_item(*window.input_format, "(*.dxf)", "");
  const int out = find_item(*window.output_format, "(*.shp)", "Multiple");
  if (in < 0 || out < 0) {
    std::fputs("the DXF or Shapefile format is not listed\n", stderr);
    return 1;
  }
  window.input_format->setCurrentIndex(in);
  window.output_format->setCurrentIndex(out);
  window.input_file->setText(QString::fromLocal8Bit(argv[1]));
  window.output_file->setText(QString::fromLocal8Bit(argv[2]));
  const auto start = Clock::now();
  window.apply_button->click();
  const auto end = services.done_at == Clock::time_point{} ? Clock::now() : services.done_at;
  std::printf("%.3f\n", std::chrono::duration<double>(end - start).count());
  window.hide();
  return services.failures == 0 ? 0 : 1;
}
