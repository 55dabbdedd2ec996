// MainWindow driven as a user would: formats, browse dialogs, the multiple selection, Apply.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "MemoryFormats.h"
#include "TestServices.h"
#include "UiTest.h"
#include "core/ConversionRun.h"
#include "support/DeclaredFormats.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "util/Paths.h"

namespace quillon::test {

namespace {

// Exercises MainWindow from its widgets down to the bytes of the output file. Fixture setup builds
// a fresh window over a format registry whose memory reader serves m_input and whose writer puts
// out one line per entity. A test fills m_input, sets formats and paths, queues answers for file
// dialogs, messages and modal windows in m_services, and only then clicks; afterwards it reads
// what m_services recorded. Queued answers must be in place before the click, because the run
// finishes inside it. These texts have to equal the list entries exactly, as formats are looked up
// by them.
constexpr const char* kAsc = "Landmark ASCII File (*.asc)";
constexpr const char* kDxf = "AutoCAD DXF File (*.dxf)";
constexpr const char* kMultiple = "Multiple Shapefile Input (*.shp)";
constexpr const char* kCdf = "Geographix CDF File (*.cdf)";

// A drag of local files onto the window, then the drop.
void drop_files(QWidget* window, const QStringList& paths) {
  // Both events point at this object without owning it, so it has to live until the drop has been
  // handled.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPointF at(window->width() / 2.0, window->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  // A failure here returns from this helper only: the drop is not sent, but the calling test goes
  // on.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
}

// findText gives -1 when nothing matches, and setting that index clears the choice, so a mistyped
// name shows up as "no format chosen" and not as an error here.
int item_index(const QComboBox* box, const char* text) { return box->findText(text); }

// Builds the answer of an accepted file dialog. The filter index counts from 1, as the list
// entries do in the filter text. When no answer is queued the dialog counts as cancelled, which
// several tests rely on.
FileDialogResult chosen(std::vector<std::string> paths, int filter_index) {
  FileDialogResult r;
  r.accepted = true;
  r.paths = std::move(paths);
  r.filter_index = filter_index;
  return r;
}

// The texts the progress window showed when the run displayed it modally at its end.
struct FinalFigures {
  // The starting values are the opposite of what a finished run shows, so checks on these fields
  // fail if the handler never ran.
  bool shown = false;
  QString min_x, min_y, max_x, max_y;
  int gauge = -1;
  bool done_visible = false, cancel_visible = true;
  QString heading;
};

// The handler keeps a reference to out, so the caller's FinalFigures must live until the run is
// over. A single handler serves a single modal window, so it is queued once per run.
std::function<void(QDialog&)> read_final_figures(FinalFigures& out) {
  return [&out](QDialog& dialog) {
    // Gives null for any other kind of dialog, so an unexpected modal window fails the check
    // instead of being misread.
    auto* progress = qobject_cast<ProgressDialog*>(&dialog);
    QVERIFY(progress);
    out.shown = true;
    out.min_x = progress->min_x_label->text();
    out.min_y = progress->min_y_label->text();
    out.max_x = progress->max_x_label->text();
    out.max_y = progress->max_y_label->text();
    out.gauge = progress->gauge->value();
    out.done_visible = progress->done_button->isVisible();
    out.cancel_visible = progress->cancel_button->isVisible();
    out.heading = progress->static_labels[0]->text();
    // Clicked last, since the labels and button states have to be read while the window is still
    // up.
    QTest::mouseClick(progress->done_button, Qt::LeftButton);
  };
}

}  // namespace

// Shared state is m_input, which tests may fill after init because the registered reader looks at
// it when the run happens, and m_services, which both feeds and records the window's dialogs.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_config = std::make_unique<ConfigHome>();
    m_dir = std::make_unique<TempDir>();
    // A registry for each test, since the next lines attach readers and writers bound to this
    // fixture's m_input.
    m_formats = std::make_unique<FormatRegistry>(test::declared_formats());
    m_services = std::make_unique<TestServices>();
    attach_memory_formats(*m_formats, m_input);
    // The window is built last because it works on the registry and the services, both of which
    // must outlive it.
    m_window = std::make_unique<MainWindow>(*m_formats, *m_services);
    m_window->show();
    // Visibility and focus checks mean little until the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }

  // The window goes first, as it uses the services and formats. The entities and the failure
  // setting in m_input are cleared last, once no reader is left to use them.
  void cleanup() {
    m_window.reset();
    m_services.reset();
    m_formats.reset();
    m_dir.reset();
    m_config.reset();
    m_input = {};
  }

  void startState() {
    MainWindow& w = *m_window;
    QCOMPARE(w.windowTitle(), QString("Quillon File Conversion"));
    QCOMPARE(w.input_group->title(), QString("Input Parameters"));
    QCOMPARE(w.output_group->title(), QString("Output Parameters"));
    // Every caption has its mnemonic, and its label leads to the field.
    const QStringList captions{"Quillon", "&Input format:", "&Output format:", "Input &file:", "Ou&tput file:"};
    for (int i = 0; i < 5; ++i) QCOMPARE(w.static_labels[static_cast<std::size_t>(i)]->text(), captions[i]);
    // The buddy is what makes a label's mnemonic move the focus to a field;
    // mnemonicsLeadToTheirFields tests the effect.
    QCOMPARE(w.static_labels[1]->buddy(), static_cast<QWidget*>(w.input_format));
    QCOMPARE(w.static_labels[2]->buddy(), static_cast<QWidget*>(w.output_format));
    QCOMPARE(w.static_labels[3]->buddy(), static_cast<QWidget*>(w.input_file));
    QCOMPARE(w.static_labels[4]->buddy(), static_cast<QWidget*>(w.output_file));
    QCOMPARE(w.apply_button->text(), QString("&Apply"));
    QCOMPARE(w.cancel_button->text(), QString("&Cancel"));
    QVERIFY(w.apply_button->isDefault());
    // Both input buttons may carry the same mnemonic because only one of them is visible at a
    // time, depending on the format.
    QCOMPARE(w.browse_input_button->text(), QString("&Browse..."));
    QCOMPARE(w.choose_files_button->text(), QString("&Browse..."));
    QCOMPARE(w.browse_output_button->text(), QString("Bro&wse..."));
    // No stray "2001" beside the title.
    for (QLabel* label : w.findChildren<QLabel*>()) QVERIFY(label->text() != "2001");

    QStringList inputs, outputs;
    for (int i = 0; i < w.input_format->count(); ++i) inputs << w.input_format->itemText(i);
    for (int i = 0; i < w.output_format->count(); ++i) outputs << w.output_format->itemText(i);
    const QStringList gis{"GeoPackage (*.gpkg)", "GeoJSON (*.geojson)", "Keyhole Markup Language (*.kml)",
                          "FlatGeobuf (*.fgb)", "Geography Markup Language (*.gml)"};
    // The order is part of the contract: other tests pass filter indexes that are these positions
    // counted from 1. ASCII is 4 here, the multiple entry is 6, and twelve entries put All Files
    // at 13.
    QCOMPARE(inputs, QStringList({"ESRI Shapefile (*.shp)", "AutoCAD DXF File (*.dxf)", "WinPICS Map Overlay (*.mol)",
                                  kAsc, "Geographix CDF File (*.cdf)", kMultiple}) +
                         gis + QStringList{"GIS Data Set through GDAL (*.*)"});
    // The output list is shorter and ordered differently: DXF is still 2, but ASCII is 3, and ten
    // entries put All Files at 11.
    QCOMPARE(outputs, QStringList({"ESRI Shapefile (*.shp)", kDxf, kAsc, "Geographix CDF File (*.cdf)"}) + gis +
                          QStringList{"Comma Separated Value (*.csv)"});
    // No format is preselected on a first start, which is what lets Apply take it from the file
    // extension.
    QCOMPARE(w.input_format->currentIndex(), -1);
    QCOMPARE(w.output_format->currentIndex(), -1);
    QVERIFY(!w.input_format->isEditable());
    QVERIFY(w.input_file->isVisible());
    QVERIFY(w.browse_input_button->isVisible());
    QVERIFY(!w.choose_files_button->isVisible());
    QVERIFY(!w.selected_label->isVisible());
    QVERIFY(w.input_file->text().isEmpty() && w.output_file->text().isEmpty());
  }

  void modeSwitch() {
    MainWindow& w = *m_window;
    w.input_format->setCurrentIndex(item_index(w.input_format, kMultiple));
    QVERIFY(!w.static_labels[3]->isVisible());
    QVERIFY(!w.input_file->isVisible());
    QVERIFY(!w.browse_input_button->isVisible());
    QVERIFY(w.choose_files_button->isVisible());
    // Entering the mode does not show the label by itself; it appears once files have been chosen.
    QVERIFY(!w.selected_label->isVisible());  // keeps its state

    // Two files chosen show the count; another format brings the path back and hides the count.
    m_services->dialog_answers.push_back(chosen({"/maps/a.shp", "/maps/b.shp"}, 1));
    QTest::mouseClick(w.choose_files_button, Qt::LeftButton);
    QVERIFY(w.selected_label->isVisible());
    w.input_format->setCurrentIndex(item_index(w.input_format, kDxf));
    QVERIFY(w.static_labels[3]->isVisible() && w.input_file->isVisible() && w.browse_input_button->isVisible());
    QVERIFY(!w.choose_files_button->isVisible());
    QVERIFY(!w.selected_label->isVisible());
    // Back to the multiple mode: the count stays hidden, as it was.
    w.input_format->setCurrentIndex(item_index(w.input_format, kMultiple));
    // Leaving the mode hid the label, and coming back does not bring it up again, even though
    // files were chosen earlier.
    QVERIFY(!w.selected_label->isVisible());
  }

  // The column own is the text already in the field being browsed for, other is the path in the
  // opposite field. A suggestion is built from other only when own is empty.
  void browseSuggestion_data() {
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<int>("filter_index");
    // "C:\out\wells.asc" gives up its extension for that of the chosen format. Backslashes count
    // as separators on every platform, so the path is kept as it is.
    QTest::newRow("input from output, backslashes") << false << "" << "C:\\out\\wells.asc" << kDxf << "C:\\out\\wells.dxf" << 2;
    QTest::newRow("input from output, slashes") << false << "" << "/data/out/wells.asc" << kDxf << "/data/out/wells.dxf" << 2;
    // The point belongs to the folder v1.2, not to the file name. Cutting at the last point of the
    // whole path would give "/data/v1.asc".
    QTest::newRow("point in a folder name") << false << "" << "/data/v1.2/wells" << kAsc << "/data/v1.2/wells.asc" << 4;
    // 0: the All Files entry, after every format.
    QTest::newRow("no format chosen") << false << "" << "C:\\out\\wells.asc" << "" << "C:\\out\\wells" << 0;
    // The field's own path wins, and its extension stays even though the chosen format is ASCII.
    QTest::newRow("own path kept") << false << "/in/field.dxf" << "/out/x.asc" << kAsc << "/in/field.dxf" << 4;
    QTest::newRow("output from input") << true << "" << "C:\\in\\field.dxf" << kAsc << "C:\\in\\field.asc" << 3;
    QTest::newRow("nothing to suggest") << true << "" << "" << kAsc << "" << 3;
  }

  void browseSuggestion() {
    QFETCH(bool, output);
    QFETCH(QString, own);
    QFETCH(QString, other);
    QFETCH(QString, format);
    QFETCH(QString, suggested);
    QFETCH(int, filter_index);
    MainWindow& w = *m_window;
    QComboBox* box = output ? w.output_format : w.input_format;
    (output ? w.output_file : w.input_file)->setText(own);
    (output ? w.input_file : w.output_file)->setText(other);
    // The row without a format passes an empty text, which matches no entry and leaves the box at
    // -1.
    box->setCurrentIndex(box->findText(format));
    // No answer is queued, so the dialog returns as cancelled and only the request it was given is
    // examined.
    QTest::mouseClick(output ? w.browse_output_button : w.browse_input_button, Qt::LeftButton);

    QCOMPARE(m_services->dialogs.size(), std::size_t{1});
    const FileDialogRequest& r = m_services->dialogs.front();
    QCOMPARE(r.save, output);
    QCOMPARE(QString::fromStdString(r.title), output ? QString("Choose the output file") : QString("Choose the input file"));
    QCOMPARE(QString::fromStdString(r.suggested_name), suggested);
    // The position of All Files depends on the list, so the data uses 0 for it and it is worked
    // out here: 13 for input, 11 for output.
    QCOMPARE(r.filter_index, filter_index ? filter_index : box->count() + 1);
    std::string filter;
    for (int i = 0; i < box->count(); ++i) {
      const std::string item = box->itemText(i).toStdString();
      const std::size_t open = item.rfind('(');
      // The last opening bracket starts the pattern. For "AutoCAD DXF File (*.dxf)" the length
      // less both brackets leaves "*.dxf", so the piece added is "AutoCAD DXF File
      // (*.dxf)|*.dxf|".
      filter += item + "|" + item.substr(open + 1, item.size() - open - 2) + "|";
    }
    QCOMPARE(QString::fromStdString(r.filter), QString::fromStdString(filter + "All Files (*.*)|*.*|"));
    // Cancelled: nothing changes.
    QCOMPARE((output ? w.output_file : w.input_file)->text(), own);
    // A cancelled dialog must not switch the format either, including the case where none was
    // chosen.
    QCOMPARE(box->currentText(), format);
  }

  void chosenFilterSelectsFormat_data() {
    QTest::addColumn<bool>("output");
    QTest::addColumn<int>("filter_index");
    QTest::addColumn<QString>("expected");
    // 0: the All Files entry, after every format.
    QTest::newRow("input ASCII filter") << false << 4 << kAsc;
    // The file picked ends in .asc, yet All Files leaves the format at DXF: the filter decides,
    // not the extension, once a format is chosen.
    QTest::newRow("input All Files keeps DXF") << false << 0 << kDxf;
    QTest::newRow("output ASCII filter") << true << 3 << kAsc;
    QTest::newRow("output All Files keeps DXF") << true << 0 << kDxf;
  }

  void chosenFilterSelectsFormat() {
    QFETCH(bool, output);
    QFETCH(int, filter_index);
    QFETCH(QString, expected);
    MainWindow& w = *m_window;
    QComboBox* box = output ? w.output_format : w.input_format;
    // Starts from DXF in both directions, so a switch to ASCII can be told from the format simply
    // being kept.
    box->setCurrentIndex(box->findText(kDxf));
    m_services->dialog_answers.push_back(chosen({"/data/Field Map.asc"}, filter_index ? filter_index : box->count() + 1));
    QTest::mouseClick(output ? w.browse_output_button : w.browse_input_button, Qt::LeftButton);
    QCOMPARE((output ? w.output_file : w.input_file)->text(), QString("/data/Field Map.asc"));
    QCOMPARE(box->currentText(), expected);
  }

  void multipleSelection() {
    MainWindow& w = *m_window;
    w.input_format->setCurrentIndex(item_index(w.input_format, kMultiple));
    m_services->dialog_answers.push_back(
        chosen({"/maps/north.shp", "/maps/south.shp", "/maps/east.shp", "/maps/west.shp"}, 1));
    QTest::mouseClick(w.choose_files_button, Qt::LeftButton);
    const FileDialogRequest& r = m_services->dialogs.back();
    // This dialog has to allow several files.
    QVERIFY(r.multiple);
    QCOMPARE(QString::fromStdString(r.title), QString("Select Shape File Directory..."));
    // Unlike the filter of the ordinary browse dialogs, this one has no closing bar.
    QCOMPARE(QString::fromStdString(r.filter), QString("ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)...|*.*"));
    // The hidden path field still receives the first file in this mode.
    QCOMPARE(w.input_file->text(), QString("/maps/north.shp"));
    QCOMPARE(w.selected_label->text(), QString("4 files: north.shp, south.shp, east.shp, west.shp"));
    QVERIFY(w.selected_label->isVisible());
    // The folder comes first and the bare names follow, so four files give five entries. Code that
    // counts files from this list must leave out the first.
    QCOMPARE(w.selected_files(),
             (std::vector<std::string>{"/maps", "north.shp", "south.shp", "east.shp", "west.shp"}));

    // The next selection starts in the folder; one file chosen switches to the single Shapefile.
    m_services->dialog_answers.push_back(chosen({"/maps/only.shp"}, 1));
    QTest::mouseClick(w.choose_files_button, Qt::LeftButton);
    QCOMPARE(QString::fromStdString(m_services->dialogs.back().suggested_name), QString("/maps"));
    // One file needs no multiple mode, so the window falls back to the ordinary Shapefile entry
    // and shows the full path in its field.
    QCOMPARE(w.input_format->currentText(), QString("ESRI Shapefile (*.shp)"));
    QCOMPARE(w.input_file->text(), QString("/maps/only.shp"));
    QVERIFY(w.input_file->isVisible());
    QVERIFY(!w.choose_files_button->isVisible());
    QVERIFY(!w.selected_label->isVisible());

    // A cancelled dialog changes nothing.
    QTest::mouseClick(w.browse_input_button, Qt::LeftButton);
    // This time no answer is queued, so the dialog is cancelled and the path from the previous
    // selection stays.
    QCOMPARE(w.input_file->text(), QString("/maps/only.shp"));
  }

  // Each row breaks one condition, so a single message is expected; an empty input and a missing
  // one share their text.
  void applyChecks_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty input") << "" << "out.dxf" << "You must specify a valid input file";
    QTest::newRow("missing input") << "nothere.asc" << "out.dxf" << "You must specify a valid input file";
    QTest::newRow("empty output") << "in.asc" << "" << "You must select an output file";
    QTest::newRow("same path") << "in.asc" << "in.asc" << "Input and Output files can not be the same";
  }

  void applyChecks() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    MainWindow& w = *m_window;
    // The file has to exist, though it may be empty, or the rows about the output would stop at
    // the missing input.
    m_dir->write("in.asc", "");
    // An empty name stays an empty field. Joined to the folder it would become a path, and the
    // empty rows would test something else.
    const auto in_dir = [&](const QString& name) {
      return name.isEmpty() ? std::string() : m_dir->file(name.toStdString());
    };
    choose_run(in_dir(input), in_dir(output));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    const auto& m = m_services->messages.front();
    QCOMPARE(QString::fromStdString(m.title), QString("Error"));
    QCOMPARE(QString::fromStdString(m.text), message);
    QVERIFY(m.icon == MsgIcon::Stop && m.buttons == MsgButtons::OK);
    QVERIFY(!file_exists(m_dir->file("out.dxf")));
    // A refused run ends before the progress window is shown modally, so there is no summary to
    // close.
    QVERIFY(m_services->modal_shown.empty());  // no progress summary
    QCOMPARE(m_services->beeps, 0);
    QVERIFY(!w.busy());
    // A refusal must leave the controls usable, so the user can correct the field and apply again.
    for (QWidget* c : std::initializer_list<QWidget*>{w.input_format, w.input_file, w.browse_input_button, w.output_format, w.output_file,
                                                       w.browse_output_button, w.apply_button, w.cancel_button})
      QVERIFY(c->isEnabled());
    QVERIFY(w.cursor().shape() != Qt::WaitCursor);
  }

  void conversionThroughTheWindow() {
    // The values are chosen for the extents: the x range runs from 500 in the first entity to
    // 1234567.891234 in the second, and y from -20 to 40. The long fraction shows the rounding to
    // two decimals.
    m_input.entities = {polyline("Roads", {{500, -20}, {1500.25, 40}}),
                        polyline("Wells", {{1234567.891234, 10}, {600, 12}, {700, 14}})};
    MainWindow& w = *m_window;
    const std::string in = m_dir->write("field.asc", "x");
    choose_run(in, m_dir->file("field.dxf"));
    bool busy_during_run = false;
    // Called while the run handles events, the only moment at which the busy state can be seen
    // from outside. The last call's value is the one kept.
    m_services->on_events = [&](int) { busy_during_run = !w.apply_button->isEnabled() && w.busy(); };
    FinalFigures figures;
    m_services->modal_handlers.push_back(read_final_figures(figures));
    // Sent to the window and not to the button, so it works only because Apply is the default
    // button.
    QTest::keyClick(&w, Qt::Key_Return);  // Enter presses Apply

    QVERIFY(busy_during_run);
    QVERIFY(m_services->messages.empty());
    // One line per entity, with the layer name and the number of points, ended by CR LF.
    QCOMPARE(read_file_bytes(m_dir->file("field.dxf")), cr_lf({"Roads 2", "Wells 3"}));
    QVERIFY(figures.shown);
    QCOMPARE(figures.min_x, QString("500"));
    QCOMPARE(figures.min_y, QString("-20"));
    QCOMPARE(figures.max_x, QString("1234567.89"));
    QCOMPARE(figures.max_y, QString("40"));
    QCOMPARE(figures.gauge, 100);
    QVERIFY(figures.done_visible && !figures.cancel_visible);
    // A run that reaches its end beeps three times; a refused one, as in applyChecks, does not
    // beep.
    QCOMPARE(m_services->beeps, 3);
    QVERIFY(!w.busy() && w.apply_button->isEnabled());
  }

  // The answer No must let the run go on to all six entities, while Yes stops it after the three
  // that were written.
  void cancelDuringRun_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("written");
    QTest::newRow("answered No") << false << "L 1\r\nL 1\r\nL 1\r\nL 1\r\nL 1\r\nL 1\r\n";
    QTest::newRow("answered Yes") << true << "L 1\r\nL 1\r\nL 1\r\n";
  }

  void cancelDuringRun() {
    QFETCH(bool, confirm);
    QFETCH(QString, written);
    // Entity i lies at (i, i), so the largest x names the last entity that was written: 2 after
    // three of them, 5 after six.
    for (int i = 0; i < 6; ++i) m_input.entities.push_back(polyline("L", {{double(i), double(i)}}));
    MainWindow& w = *m_window;
    choose_run(m_dir->write("in.asc", "x"), m_dir->file("out.dxf"));
    m_services->message_answers.push_back(confirm ? MsgResult::Yes : MsgResult::No);
    // The third round of events comes with three entities done. Clicking on one count only keeps
    // the question from being asked again in the continued run.
    m_services->on_events = [&](int count) {
      if (count != 3) return;
      // Found as a child of the window, because the progress window belongs to the run and no test
      // holds a pointer to it.
      auto* progress = w.findChild<ProgressDialog*>();
      QVERIFY(progress && progress->isVisible());
      QTest::mouseClick(progress->cancel_button, Qt::LeftButton);
    };
    FinalFigures figures;
    m_services->modal_handlers.push_back(read_final_figures(figures));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    const auto& m = m_services->messages.front();
    QCOMPARE(QString::fromStdString(m.title), QString("Cancel"));
    QCOMPARE(QString::fromStdString(m.text), QString("Are you sure you want to cancel?"));
    QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
    QCOMPARE(QString::fromStdString(read_file_bytes(m_dir->file("out.dxf"))), written);
    // The count is the same for both answers: a cancelled run still closes in the ordinary way,
    // with its summary.
    QCOMPARE(m_services->beeps, 3);
    QVERIFY(figures.shown && figures.done_visible);
    QCOMPARE(figures.max_x, confirm ? QString("2") : QString("5"));
    // Cancelling is no error: the summary says so, with what was written.
    QCOMPARE(figures.heading, confirm ? QString("Cancelled: 3 entities written") : QString("Finished: 6 entities written, 0 not written"));
    QVERIFY(!w.busy());
  }

  void runErrorIsShownAndWindowIdle() {
    m_input.entities = {polyline("A", {{1, 1}}), polyline("B", {{2, 2}})};
    m_input.fail_at = 1;
    MainWindow& w = *m_window;
    const std::string in = m_dir->write("bad.asc", "x");
    choose_run(in, m_dir->file("out.dxf"));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    const auto& m = m_services->messages.front();
    QCOMPARE(QString::fromStdString(m.title), QString("Error"));
    QVERIFY(m.icon == MsgIcon::Stop);
    const QString text = QString::fromStdString(m.text);
    // What is wrong, where, and what to do; the number only in the closing details line.
    QVERIFY2(text.startsWith("Type mismatch."), qPrintable(text));
    // The message names the full input path, not just the file name.
    QVERIFY2(text.contains("File: " + QString::fromStdString(in) + ", line 2"), qPrintable(text));
    QVERIFY2(text.contains("press Apply again"), qPrintable(text));
    const QStringList lines = text.split('\n');
    QVERIFY2(lines.back().startsWith("Details: error 13"), qPrintable(text));
    // The comparison minds case: the number may appear once, in the closing details line, and not
    // as a capitalised "Error 13" heading.
    QVERIFY2(!text.contains("Error 13") && text.count("error 13") == 1, qPrintable(text));
    QVERIFY(!w.busy() && w.apply_button->isEnabled() && w.input_format->isEnabled());
    QVERIFY(w.cursor().shape() != Qt::WaitCursor);
    // After an error the message takes the place of the summary, so no modal progress window
    // appears.
    QVERIFY(m_services->modal_shown.empty());
    // What the writer had was completed: the first entity stays in the output.
    QCOMPARE(read_file_bytes(m_dir->file("out.dxf")), cr_lf({"A 1"}));
  }

  // The message column doubles as a switch: empty means that the run must succeed with the formats
  // shown in the boxes.
  void aFormatNotChosenComesFromTheExtension_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");  // empty: the run goes ahead
    QTest::newRow("both from their extensions") << "in.asc" << "out.dxf" << "";
    QTest::newRow("an input extension of no format") << "in.xyz" << "out.dxf" << "Choose the input format: the extension of in.xyz does not name one.";
    QTest::newRow("an output extension of no format") << "in.asc" << "out.xyz" << "Choose the output format: the extension of out.xyz does not name one.";
  }

  void aFormatNotChosenComesFromTheExtension() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, message);
    m_input.entities = {polyline("Roads", {{1, 2}})};
    MainWindow& w = *m_window;
    // The file is written even for the unknown extension, so the refusal is about the format and
    // not about a missing input. The format boxes are left untouched, which is why choose_run is
    // not used.
    w.input_file->setText(QString::fromStdString(m_dir->write(input.toStdString(), "x")));
    w.output_file->setText(QString::fromStdString(m_dir->file(output.toStdString())));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);
    if (message.isEmpty()) {
      QVERIFY(m_services->messages.empty());
      QCOMPARE(w.input_format->currentText(), QString(kAsc));  // shown as chosen
      QCOMPARE(w.output_format->currentText(), QString(kDxf));
      QCOMPARE(read_file_bytes(m_dir->file("out.dxf")), cr_lf({"Roads 1"}));
    } else {
      QCOMPARE(m_services->messages.size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(m_services->messages.front().text), message);
      // An unknown extension stops the run before anything is shown modally.
      QVERIFY(m_services->modal_shown.empty());
    }
    QVERIFY(!w.busy() && w.apply_button->isEnabled());
  }

  // Choosing a format replaces the extension, or adds one if the name has none. An empty path
  // stays empty and does not become a bare ".cdf".
  void theOutputPathFollowsTheFormat_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DXF to CDF") << "/d/field.dxf" << kCdf << "/d/field.cdf";
    QTest::newRow("no extension yet") << "/d/field" << kCdf << "/d/field.cdf";
    // As when browsing, a point in a folder name is no extension, so ".asc" is added to the name.
    QTest::newRow("a point in a folder") << "/d/v1.2/field" << kAsc << "/d/v1.2/field.asc";
    // Extensions are compared without regard to case, so a path that already fits is not rewritten
    // to lower case.
    QTest::newRow("the extension in another case") << "/d/FIELD.DXF" << kDxf << "/d/FIELD.DXF";
    QTest::newRow("no path") << "" << kCdf << "";
  }

  void theOutputPathFollowsTheFormat() {
    QFETCH(QString, path);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    MainWindow& w = *m_window;
    // The path goes in first because the change of format is what rewrites it; set afterwards, it
    // would stay as typed.
    w.output_file->setText(path);
    w.output_format->setCurrentIndex(item_index(w.output_format, format.toUtf8().constData()));
    QCOMPARE(w.output_file->text(), expected);
  }

  // The save dialog has already asked about replacing, so a path picked there must not bring up a
  // second question, while a typed one must.
  void aTypedPathThatExistsIsReplacedOnlyAfterAsking_data() {
    QTest::addColumn<QString>("answer");  // "chosen": picked in the save dialog, which asked already
    QTest::newRow("Yes") << "Yes";
    QTest::newRow("No") << "No";
    QTest::newRow("chosen in the save dialog") << "chosen";
  }

  void aTypedPathThatExistsIsReplacedOnlyAfterAsking() {
    QFETCH(QString, answer);
    m_input.entities = {polyline("Roads", {{1, 2}})};
    MainWindow& w = *m_window;
    // The old content serves as a marker: it survives only if the writer never opened the file.
    const std::string out = m_dir->write("out.dxf", "keep me");
    choose_run(m_dir->write("in.asc", "x"), out);
    if (answer == "chosen") {
      // The same path is picked again with filter 2, DXF, so the rows differ only in how the path
      // got into the field.
      m_services->dialog_answers.push_back(chosen({out}, 2));
      QTest::mouseClick(w.browse_output_button, Qt::LeftButton);
    } else {
      m_services->message_answers.push_back(answer == "Yes" ? MsgResult::Yes : MsgResult::No);
    }
    QTest::mouseClick(w.apply_button, Qt::LeftButton);

    if (answer == "chosen") {
      QVERIFY(m_services->messages.empty());
    } else {
      QCOMPARE(m_services->messages.size(), std::size_t{1});
      const auto& m = m_services->messages.front();
      QCOMPARE(QString::fromStdString(m.title), QString("Replace?"));
      QCOMPARE(QString::fromStdString(m.text), QString("out.dxf already exists.\n\nReplace it with the conversion?"));
      QVERIFY(m.buttons == MsgButtons::YesNo && m.default_answer == MsgResult::No);  // Enter keeps the file
    }
    // With No the file must be untouched, not emptied, so the question has to come before the
    // output is opened.
    QCOMPARE(read_file_bytes(out), answer == "No" ? std::string("keep me") : cr_lf({"Roads 1"}));
    // The summary is shown only if a run took place. The unsigned literals matter: in braces, an
    // int that is not constant would be a narrowing conversion to size_t.
    QCOMPARE(m_services->modal_shown.size(), std::size_t{answer == "No" ? 0u : 1u});
    QVERIFY(!w.busy() && w.apply_button->isEnabled());
  }

  // Only a name without an extension is completed, and only when a format's filter was chosen; a
  // typed ".txt" stays although the filter is DXF.
  void theSaveDialogAddsTheChosenFormatsExtension_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("filter_index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension typed") << "/d/field" << 2 << "/d/field.dxf";
    QTest::newRow("an extension typed") << "/d/field.txt" << 2 << "/d/field.txt";
    // 0: the All Files entry, after every format.
    QTest::newRow("All Files") << "/d/field" << 0 << "/d/field";
  }

  void theSaveDialogAddsTheChosenFormatsExtension() {
    QFETCH(QString, answer);
    QFETCH(int, filter_index);
    QFETCH(QString, expected);
    MainWindow& w = *m_window;
    // Resolves 0 to the position after the last output format, as in the other browse tests.
    m_services->dialog_answers.push_back(
        chosen({answer.toStdString()}, filter_index ? filter_index : w.output_format->count() + 1));
    QTest::mouseClick(w.browse_output_button, Qt::LeftButton);
    QCOMPARE(w.output_file->text(), expected);
  }

  // In this mode the path field is hidden, so the message has to speak of choosing Shapefiles
  // instead of naming an invalid input.
  void multipleModeWithoutFilesAsksForThem() {
    MainWindow& w = *m_window;
    w.input_format->setCurrentIndex(item_index(w.input_format, kMultiple));
    w.output_format->setCurrentIndex(item_index(w.output_format, kDxf));
    w.output_file->setText(QString::fromStdString(m_dir->file("out.dxf")));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);
    QCOMPARE(m_services->messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(m_services->messages.front().text).startsWith("Choose the Shapefiles first"));
    QVERIFY(m_services->modal_shown.empty());
    QVERIFY(!file_exists(m_dir->file("out.dxf")));
    QVERIFY(w.isVisible() && !w.busy());
  }

  void theBrowseDialogsMultipleFilterSwitchesTheMode() {
    MainWindow& w = *m_window;
    // Filter 6 is the multiple entry of the input list, so the ordinary Browse button leads to the
    // same state as the dialog of the multiple mode.
    m_services->dialog_answers.push_back(chosen({"/maps/north.shp", "/maps/south.shp"}, 6));
    QTest::mouseClick(w.browse_input_button, Qt::LeftButton);
    QVERIFY(m_services->dialogs.back().multiple);
    QCOMPARE(w.input_format->currentText(), QString(kMultiple));
    QVERIFY(w.choose_files_button->isVisible() && !w.input_file->isVisible());
    QVERIFY(w.selected_label->isVisible());
    QCOMPARE(w.selected_label->text(), QString("2 files: north.shp, south.shp"));
    QCOMPARE(w.selected_files(), (std::vector<std::string>{"/maps", "north.shp", "south.shp"}));

    // Several files that are not Shapefiles change nothing.
    w.input_format->setCurrentIndex(item_index(w.input_format, kDxf));
    // Two files under filter 2 have no meaning for a single DXF input. The choice is dropped with
    // a message, and the format stays as it was.
    m_services->dialog_answers.push_back(chosen({"/maps/a.dxf", "/maps/b.dxf"}, 2));
    QTest::mouseClick(w.browse_input_button, Qt::LeftButton);
    QCOMPARE(w.input_format->currentText(), QString(kDxf));
    // Exactly one also shows that the accepted Shapefile selection above was silent.
    QCOMPARE(m_services->messages.size(), std::size_t{1});
  }

  void aDroppedFileBecomesTheInput() {
    MainWindow& w = *m_window;
    // The format follows from the extension, since a drop carries no filter to choose it by.
    drop_files(&w, {"/data/map.dxf"});
    QCOMPARE(w.input_file->text(), QString("/data/map.dxf"));
    QCOMPARE(w.input_format->currentText(), QString(kDxf));
    // Several Shapefiles dropped at once switch from DXF to the multiple mode, the same result as
    // picking them in a dialog.
    drop_files(&w, {"/maps/north.shp", "/maps/south.shp"});
    QCOMPARE(w.input_format->currentText(), QString(kMultiple));
    QCOMPARE(w.selected_label->text(), QString("2 files: north.shp, south.shp"));
  }

  void formatsFoldersAndPlaceAreRemembered() {
    m_input.entities = {polyline("Roads", {{1, 2}})};
    MainWindow& w = *m_window;
    // Input and output get separate folders, so the two remembered places cannot be mistaken for
    // each other.
    std::filesystem::create_directories(m_dir->file("in"));
    std::filesystem::create_directories(m_dir->file("out"));
    const std::string in = m_dir->write("in/field.asc", "x");
    choose_run(in, m_dir->file("out/field.dxf"));
    QTest::mouseClick(w.apply_button, Qt::LeftButton);
    QVERIFY(m_services->messages.empty());
    // Measured from the minimum so the size is always allowed, and wide enough not to be a size
    // the window would take by itself.
    w.resize(w.minimumWidth() + 250, w.minimumHeight() + 40);
    const QSize size = w.size();
    // Closed before the second window is built, so what that one restores can include whatever is
    // kept on closing.
    w.close();

    // Shares only the registry and the services with the first window; anything it remembers has
    // to come through stored settings.
    MainWindow again(*m_formats, *m_services);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.input_format->currentText(), QString(kAsc));
    QCOMPARE(again.output_format->currentText(), QString(kDxf));
    QCOMPARE(again.size(), size);
    QVERIFY(again.input_file->text().isEmpty());  // files are not remembered, their folders are
    QTest::mouseClick(again.browse_input_button, Qt::LeftButton);
    QTest::mouseClick(again.browse_output_button, Qt::LeftButton);
    // No browse dialog was opened earlier in this test, so index 0 is the input click and 1 the
    // output click. The remembered folder ends in a slash.
    QCOMPARE(QString::fromStdString(m_services->dialogs[0].initial_dir), QString::fromStdString(m_dir->file("in/")));
    QCOMPARE(QString::fromStdString(m_services->dialogs[1].initial_dir), QString::fromStdString(m_dir->file("out/")));
  }

  void theWindowResizesAndItsPathFieldsStretch() {
    MainWindow& w = *m_window;
    QVERIFY(w.minimumWidth() > 0 && w.minimumHeight() > 0);
    w.resize(w.minimumSize());
    // A resize may take effect later, so the width below is read only once the window has its
    // smallest size.
    QTRY_COMPARE(w.size(), w.minimumSize());
    const int narrow = w.input_file->width();
    w.resize(w.width() + 300, w.height());
    // The whole 300 pixels must go to the path field, which means that labels and buttons keep
    // their widths.
    QTRY_COMPARE(w.input_file->width(), narrow + 300);
    QCOMPARE(w.output_file->width(), w.input_file->width());
    w.resize(10, 10);  // never below its minimum
    QVERIFY(w.width() >= w.minimumWidth() && w.height() >= w.minimumHeight());
  }

  void enterPressesTheFocusedButtonElseApply() {
    MainWindow& w = *m_window;
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // A focused button takes Enter for itself, ahead of the default button, so this must open the
    // browse dialog and start nothing.
    w.browse_input_button->setFocus();
    QTest::keyClick(w.browse_input_button, Qt::Key_Return);
    QCOMPARE(m_services->dialogs.size(), std::size_t{1});  // the dialog, and no run
    QVERIFY(m_services->messages.empty());
    // From a field, Enter is Apply: the run refuses the empty input.
    w.output_file->setFocus();
    // The focused Browse button may have been the default for a while, so the test waits until
    // Apply has that role back before pressing Enter.
    QTRY_VERIFY(w.apply_button->isDefault());
    QTest::keyClick(w.output_file, Qt::Key_Return);
    // The cancelled browse dialog left the input empty, so the refusal is the proof that Enter
    // reached Apply.
    QCOMPARE(m_services->messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(m_services->messages.front().text), QString(kNoInputMessage));
  }

  // The fields are named by object name, because the window does not exist yet when the data rows
  // are built.
  void mnemonicsLeadToTheirFields_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");
    QTest::newRow("Alt+I") << int(Qt::Key_I) << "input_format";
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "input_file";
    QTest::newRow("Alt+O") << int(Qt::Key_O) << "output_format";
    QTest::newRow("Alt+T") << int(Qt::Key_T) << "output_file";
  }

  void mnemonicsLeadToTheirFields() {
    QFETCH(int, key);
    QFETCH(QString, field);
    MainWindow& w = *m_window;
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // Starts from a button that is none of the four targets, so a field that happened to have the
    // focus cannot pass by itself.
    w.apply_button->setFocus();
    QTest::keyClick(w.windowHandle(), static_cast<Qt::Key>(key), Qt::AltModifier);
    // The guard covers the moment when nothing has the focus; the retry then goes on with an empty
    // name.
    QTRY_COMPARE(w.focusWidget() ? w.focusWidget()->objectName() : QString(), field);
  }

  void theFocusReturnsToTheFieldUsedLast() {
    m_input.entities = {polyline("Roads", {{1, 2}})};
    MainWindow& w = *m_window;
    choose_run(m_dir->write("in.asc", "x"), m_dir->file("out.dxf"));
    // The controls are disabled during a run, which takes the focus from this field, so the window
    // has to give it back afterwards.
    w.output_file->setFocus();
    QTest::keyClick(w.output_file, Qt::Key_Return);
    // No handler is queued for the summary, and the run still returns: a modal window without one
    // does not block a test.
    QCOMPARE(m_services->modal_shown.size(), std::size_t{1});  // the run ran
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.output_file));
  }

  void closingDuringARunAsksToStop_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }

  void closingDuringARunAsksToStop() {
    QFETCH(bool, stop);
    // Six entities leave three unwritten when the close arrives at the third event, enough to tell
    // stopping from finishing.
    for (int i = 0; i < 6; ++i) m_input.entities.push_back(polyline("L", {{double(i), double(i)}}));
    MainWindow& w = *m_window;
    choose_run(m_dir->write("in.asc", "x"), m_dir->file("out.dxf"));
    m_services->message_answers.push_back(stop ? MsgResult::Yes : MsgResult::No);
    m_services->on_events = [&](int count) {
      // Closing from inside the event handling is how a user's click on the close box reaches a
      // busy window.
      if (count == 3) w.close();
    };
    QTest::mouseClick(w.apply_button, Qt::LeftButton);

    QCOMPARE(m_services->messages.size(), std::size_t{1});
    // The question differs from the one behind the progress window's Cancel, because Yes here also
    // closes the window.
    QCOMPARE(QString::fromStdString(m_services->messages.front().text), QString("Stop the conversion?"));
    QVERIFY(m_services->messages.front().default_answer == MsgResult::No);
    // Stopped after the entity in hand, with no summary to wait for, and the window goes.
    QCOMPARE(read_file_bytes(m_dir->file("out.dxf")),
             stop ? cr_lf({"L 1", "L 1", "L 1"}) : cr_lf({"L 1", "L 1", "L 1", "L 1", "L 1", "L 1"}));
    // Closing with Yes skips the summary, unlike Cancel in the progress window, since nobody is
    // left to press Done.
    QCOMPARE(m_services->modal_shown.size(), std::size_t{stop ? 0u : 1u});
    // With No the window must stay open after the run, so the refused close is not carried out
    // later.
    QCOMPARE(w.isVisible(), !stop);
  }

  void helpAboutNamesTheVersion() {
    MainWindow& w = *m_window;
    QCOMPARE(w.menu_bar->actions().size(), 1);
    QCOMPARE(w.menu_bar->actions().front()->text(), QString("&Help"));
    auto* about = w.findChild<QAction*>("about_action");
    QVERIFY(about);
    // Triggered directly, which avoids opening the menu, whose popup would need events of its own.
    about->trigger();
    QCOMPARE(m_services->messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(m_services->messages.front().title), QString("About Quillon"));
    // Checks the form of the version, three numbers and a line break after the name, so a new
    // version does not break the test.
    QVERIFY(QRegularExpression("^Quillon \\d+\\.\\d+\\.\\d+\n").match(QString::fromStdString(m_services->messages.front().text)).hasMatch());
  }

  void cancelEndsTheProgram() {
    MainWindow& w = *m_window;
    // With no run in progress, Cancel closes the window at once and asks nothing.
    QTest::mouseClick(w.cancel_button, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(m_services->messages.empty());
  }

 private:
  // The paths and the two formats of a run from the memory reader into the line writer.
  void choose_run(const std::string& input, const std::string& output) {
    // The formats are set before the paths because a change of the output format rewrites the
    // extension. The other way round, "in.asc" as output would turn into "in.dxf", and the "same
    // path" row of applyChecks would lose its point.
    m_window->input_format->setCurrentIndex(item_index(m_window->input_format, kAsc));
    m_window->output_format->setCurrentIndex(item_index(m_window->output_format, kDxf));
    m_window->input_file->setText(QString::fromStdString(input));
    m_window->output_file->setText(QString::fromStdString(output));
  }

  // Declared first and so destroyed last: the reader in m_formats uses it.
  MemoryInput m_input;
  std::unique_ptr<ConfigHome> m_config;
  std::unique_ptr<TempDir> m_dir;
  std::unique_ptr<FormatRegistry> m_formats;
  std::unique_ptr<TestServices> m_services;
  // Declared last, so even without cleanup it is destroyed before the registry and services it
  // works on.
  std::unique_ptr<MainWindow> m_window;
};

QUILLON_UI_TEST(MainWindowTest)

}  // namespace quillon::test

#include "test_main_window.moc"
