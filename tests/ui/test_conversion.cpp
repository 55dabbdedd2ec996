// A whole conversion through the window with the program's own formats, against quillon-cli.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "TestServices.h"
#include "formats/shp/ShpTestFiles.h"
#include "UiTest.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"
#include "ui/FieldSelectionDialog.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"
#include "util/Paths.h"

namespace quillon::test {

namespace {

// The sample map behind most of the counts below: 14 entities, of which 6 are polylines and 8 are
// texts, on six layers from RED to PURPLE. A change to the example changes the expected outcomes.
std::string field_map() { return read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"); }

// A window over the program's own formats, with the paths and formats of one conversion.
struct WindowRun {
  // Members are built in this order and destroyed in reverse: the settings folder is redirected
  // before the services and the window exist, and the window goes before the formats and services
  // it was built with.
  ConfigHome config;
  TempDir dir;
  FormatRegistry formats;
  TestServices services;
  std::unique_ptr<MainWindow> window;

  WindowRun() {
    register_all_formats(formats);
    // Made only after the formats are registered, so that its format lists can be searched by
    // choose.
    window = std::make_unique<MainWindow>(formats, services);
    window->show();
  }
  void choose(const std::string& from, const std::string& to, const std::string& input, const std::string& output) {
    // The short name leads to the registry's list text, and that text to the row of the combo box.
    // The name has to be a registered one, because the result is dereferenced without a check.
    window->input_format->setCurrentIndex(window->input_format->findText(QString::fromStdString(formats.by_short_name(from)->list_text)));
    window->output_format->setCurrentIndex(window->output_format->findText(QString::fromStdString(formats.by_short_name(to)->list_text)));
    window->input_file->setText(QString::fromStdString(input));
    window->output_file->setText(QString::fromStdString(output));
  }
  void use_code_table() {
    // Stores the table's path under the setting where the program looks for $CDF.MAP. Call it
    // before apply: a run whose output keeps entity codes otherwise prompts for the table.
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP",
                          dir.write("$CDF.MAP", cdf_map_bytes({{"0100001", "Lease Boundary", 1, 1}})));
  }
  // The click is delivered at once and the modal dialogs are answered inside it, so the whole run
  // is over when this returns. Answers and handlers have to be queued before the call.
  void apply() { QTest::mouseClick(window->apply_button, Qt::LeftButton); }
  bool idle() const { return window->isVisible() && !window->busy() && window->apply_button->isEnabled(); }
};

// A handler for dialogs whose content does not matter to the test. Two windows are known by type
// and closed with Done; another is searched for a button named continue_button. If none is found
// nothing is pressed, and exec_dialog closes the dialog as rejected.
void press_continue(QDialog& shown) {
  if (auto* layers = dynamic_cast<LayerMatchingDialog*>(&shown)) QTest::mouseClick(layers->done_button, Qt::LeftButton);
  else if (auto* progress = dynamic_cast<ProgressDialog*>(&shown)) QTest::mouseClick(progress->done_button, Qt::LeftButton);
  else if (auto* button = shown.findChild<QPushButton*>("continue_button")) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// The tests queue answers, press Apply and then compare what TestServices recorded. Handlers are
// used by position, not by dialog, so they have to stand in the order in which the dialogs open; a
// handler that casts to a reference throws std::bad_cast when it meets another type.
class ConversionTest : public QObject {
  Q_OBJECT

 private slots:
  void asciiToDxfLikeTheCommandLine() {
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
    const std::string table = dir.write("$CDF.MAP", cdf_map_bytes({{"0100001", "Lease Boundary", 1, 1},
                                                                 {"0200001", "Pipelines", 2, 2},
                                                                 {"0300001", "Well Labels", 3, 3}}));
    // Saved in the redirected settings folder, from which the window and later the command line
    // both find the table.
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP", table);
    const std::string input = dir.write("field.asc", field_map());
    const std::string output = dir.file("field.dxf");

    MainWindow window(formats, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.input_format->setCurrentIndex(window.input_format->findText("Landmark ASCII File (*.asc)"));
    window.output_format->setCurrentIndex(window.output_format->findText("AutoCAD DXF File (*.dxf)"));
    window.input_file->setText(QString::fromStdString(input));
    window.output_file->setText(QString::fromStdString(output));

    // DXF keeps no entity codes: nothing is asked about the layers, though the table is there.
    QString min_x, min_y, max_x, max_y, outcome;
    // A value the finished gauge cannot have, so the comparison below also fails if the handler
    // never ran.
    int gauge = -1;
    // The handler only copies the values. The checks come after the run, because a failing
    // QCOMPARE inside a lambda would leave just the lambda and the test would go on.
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      outcome = progress.static_labels[0]->text();
      min_x = progress.min_x_label->text();
      min_y = progress.min_y_label->text();
      max_x = progress.max_x_label->text();
      max_y = progress.max_y_label->text();
      gauge = progress.gauge->value();
      QTest::mouseClick(progress.done_button, Qt::LeftButton);
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    // The text is taken only when there is a message, since front() on an empty vector is
    // undefined. If the check fails, the report shows what the program said.
    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown, std::vector<QString>{"ProgressDialog"});
    QVERIFY(services.prompts.empty());
    QCOMPARE(outcome, QString("Finished: 14 entities written, 0 not written"));
    QCOMPARE(min_x, QString("500500"));
    QCOMPARE(min_y, QString("6000600"));
    QCOMPARE(max_x, QString("504500"));
    QCOMPARE(max_y, QString("6004600"));
    QCOMPARE(gauge, 100);
    QCOMPARE(services.beeps, 3);
    QVERIFY(!window.busy() && window.apply_button->isEnabled());
    // DXF keeps no codes, so no match for the layer RED may have been stored.
    QCOMPARE(services.get_setting("Quillon", "XRef", "RED"), std::string());

    // The command line, on the same settings, writes the same bytes.
    const std::string cli_output = dir.file("cli.dxf");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process reads its settings from the same folder as the window, so a difference in
    // the output cannot come from different settings.
    env.insert("XDG_CONFIG_HOME", config.path());
    cli.setProcessEnvironment(env);
    cli.start(QUILLON_BIN_DIR "/quillon-cli",
              {"convert", QString::fromStdString(input), QString::fromStdString(cli_output), "--no-progress", "-q"});
    // Also false when the program could not be started, so a missing executable fails here and not
    // at the comparison.
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const std::string written = read_file_bytes(output);
    // Keeps two missing or nearly empty files from passing as equal in the next check.
    QVERIFY(written.size() > 100);
    QVERIFY(written == read_file_bytes(cli_output));
  }

  void shapefileOutputTellsWhatItLeftOut_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("points_set");
    // The first value is the object name of the radio button to press. The written and unwritten
    // counts add up to the 14 entities of the sample: 6 and 8 here, 8 and 6 for points, 14 and 0
    // for both.
    QTest::newRow("Polyline") << "optPolyline" << "Finished: 6 entities written, 8 not written"
                              << "8 texts not written: a PolyLine Shapefile holds no points or texts; choose Points, or Both"
                              << false;
    QTest::newRow("Points or Text") << "optPoint" << "Finished: 8 entities written, 6 not written"
                                    << "6 polylines not written: a Point Shapefile holds no lines; choose Polyline, or Both"
                                    << false;
    // Nothing is left out, so the summary is empty and its label has to stay hidden. The points go
    // into a second set of files, named field_points.
    QTest::newRow("Both") << "optBoth" << "Finished: 14 entities written, 0 not written" << QString() << true;
  }

  void shapefileOutputTellsWhatItLeftOut() {
    QFETCH(QString, option);
    QFETCH(QString, outcome);
    QFETCH(QString, summary);
    QFETCH(bool, points_set);
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
    // Without a table the layer dialog would not open, and the first handler below would meet the
    // shape type dialog instead.
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP",
                          dir.write("$CDF.MAP", cdf_map_bytes({{"0100001", "Lease Boundary", 1, 1}})));
    const std::string input = dir.write("field.asc", field_map());
    MainWindow window(formats, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.input_format->setCurrentIndex(window.input_format->findText("Landmark ASCII File (*.asc)"));
    window.output_format->setCurrentIndex(window.output_format->findText("ESRI Shapefile (*.shp)"));
    window.input_file->setText(QString::fromStdString(input));
    window.output_file->setText(QString::fromStdString(dir.file("field.shp")));

    // A Shapefile keeps entity codes: the layers are matched first, then the output is made.
    QStringList layer_rows;
    QString heading;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& layers = dynamic_cast<LayerMatchingDialog&>(shown);
      heading = layers.layer_heading_label->text();
      for (QLabel* row : layers.layer_name_labels) layer_rows << row->text();
      QTest::mouseClick(layers.done_button, Qt::LeftButton);
    });
    services.modal_handlers.push_back([&](QDialog& shown) {
      // The button is found by the object name from the data row. It is clicked before Continue,
      // which ends the dialog with the choice made so far.
      shown.findChild<QRadioButton*>(option)->click();
      QTest::mouseClick(shown.findChild<QPushButton*>("continue_button"), Qt::LeftButton);
    });
    // The starting text differs from the empty summary of the "Both" row, and visibility starts as
    // true where that row expects false, so a handler that never ran cannot pass.
    QString shown_summary = "not shown", shown_outcome;
    bool summary_visible = true;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      shown_outcome = progress.static_labels[0]->text();
      shown_summary = progress.summary_label->text();
      summary_visible = progress.summary_label->isVisible();
      QTest::mouseClick(progress.done_button, Qt::LeftButton);
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    QCOMPARE(services.modal_shown, (std::vector<QString>{"LayerMatchingDialog", "ShapeTypeDialog", "ProgressDialog"}));
    QCOMPARE(heading, QString("Landmark ASCII File Layer"));
    QCOMPARE(layer_rows, QStringList({"RED", "BLUE", "BLACK", "GREEN", "ORANGE", "PURPLE"}));
    // The heading counts what was written and what was not; the lines below say why.
    QCOMPARE(shown_outcome, outcome);
    QCOMPARE(shown_summary, summary);
    QCOMPARE(summary_visible, !summary.isEmpty());
    // Compared with the flag in both directions: the extra files have to exist for "Both" and must
    // not appear for the other two choices.
    QCOMPARE(std::filesystem::exists(dir.file("field_points.shp")), points_set);
    QCOMPARE(std::filesystem::exists(dir.file("field_points.dbf")), points_set);
  }

  void multipleShapefilesThroughTheWindow() {
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP",
                         dir.write("$CDF.MAP", cdf_map_bytes({{"0100001", "Roads", 1, 1}})));
    // Two files whose tables name their layer field in different letter cases.
    ShpBuilder north, south;
    // The x values are 1 and 2 in the first file and 50 in the second, so neither file alone gives
    // the extents checked at the end.
    north.point(1, 10);
    north.point(2, 20);
    south.point(50, -5);
    north.write(dir, "north");
    south.write(dir, "south");
    // One table row for each point: two for north, one for south.
    dir.write("north.dbf", make_dbf({{"NAME", 8}}, {{"Road"}, {"Lake"}}));
    // The field " name" has a leading space and small letters, yet it counts as the same field as
    // NAME: the field list below holds NAME once, followed by CODE.
    dir.write("south.dbf", make_dbf({{" name", 8}, {"CODE", 4}}, {{"Well", "7"}}));

    MainWindow window(formats, services);
    window.show();
    window.input_format->setCurrentIndex(window.input_format->findText("Multiple Shapefile Input (*.shp)"));
    // CDF keeps entity codes, so the layers are matched.
    window.output_format->setCurrentIndex(window.output_format->findText("Geographix CDF File (*.cdf)"));
    FileDialogResult files;
    files.accepted = true;
    files.paths = {dir.file("north.shp"), dir.file("south.shp")};
    // Queued before the click, because the file dialog is answered while the button press is still
    // being handled. An empty queue would act as a cancelled dialog.
    services.dialog_answers.push_back(files);
    QTest::mouseClick(window.choose_files_button, Qt::LeftButton);
    QCOMPARE(window.selected_label->text(), QString("2 files: north.shp, south.shp"));
    QCOMPARE(window.input_file->text().toStdString(), dir.file("north.shp"));
    window.output_file->setText(QString::fromStdString(dir.file("out.cdf")));

    QStringList fields, name_values, layer_rows;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& d = dynamic_cast<FieldSelectionDialog&>(shown);
      for (int i = 0; i < d.layer_field_combo->count(); ++i) fields << d.layer_field_combo->itemText(i);
      for (int i = 0; i < d.entries_list->count(); ++i) name_values << d.entries_list->item(i)->text();
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
    });
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& layers = dynamic_cast<LayerMatchingDialog&>(shown);
      for (QLabel* row : layers.layer_name_labels) layer_rows << row->text();
      QTest::mouseClick(layers.done_button, Qt::LeftButton);
    });
    services.modal_handlers.push_back(press_continue);  // the points go to the .pts file
    QString min_x, max_x;
    // Reads the extents and presses nothing. The window is still open when the handler returns, so
    // exec_dialog closes it as with its close box, and the run has to end cleanly that way too.
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      min_x = progress.min_x_label->text();
      max_x = progress.max_x_label->text();
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown,
             (std::vector<QString>{"FieldSelectionDialog", "LayerMatchingDialog", "PointOutputDialog", "ProgressDialog"}));
    QCOMPARE(fields, QStringList({"NAME", "CODE"}));
    QCOMPARE(name_values, QStringList({"Road", "Lake", "", "Well"}));
    // The empty row among the listed values makes no layer: four rows in the list give three names
    // to match.
    QCOMPARE(layer_rows, QStringList({"Road", "Lake", "Well"}));
    // Both files went into the one output: the extents span them.
    QCOMPARE(min_x, QString("1"));
    QCOMPARE(max_x, QString("50"));
    // The run's end closed the field selection, and the last file's path is in the input field.
    QCOMPARE(window.input_file->text().toStdString(), dir.file("south.shp"));
    QVERIFY(!window.busy());
  }

  void aMissingIndexIsOneErrorAndTheWindowStays() {
    WindowRun r;
    ShpBuilder b;
    b.point(1, 1);
    // Writes roads.shp without its roads.shx, the file that the run then has to name in its error.
    const std::string input = b.write(r.dir, "roads", ".shp", "");
    r.choose("shp", "dxf", input, r.dir.file("roads.dxf"));
    r.apply();
    QCOMPARE(r.services.messages.size(), std::size_t{1});
    const QString text = QString::fromStdString(r.services.messages.front().text);
    QVERIFY2(text.startsWith("Could not find file " + QString::fromStdString(r.dir.file("roads.shx"))), qPrintable(text));
    QVERIFY(r.idle());
    QCOMPARE(r.window->input_file->text().toStdString(), input);
    // The error comes before any modal dialog, so not even the progress summary is shown.
    QVERIFY(r.services.modal_shown.empty());
  }

  void withoutACodeTableTheLayerDialogIsNotShown() {
    WindowRun r;
    // A match from earlier use. A run that cannot load the table must neither clear nor change it,
    // which the last check confirms.
    r.services.save_setting("Quillon", "XRef", "RED", "0100001");
    r.choose("asc", "cdf", r.dir.write("field.asc", field_map()), r.dir.file("field.cdf"));
    // The second run shows that the cancelled prompt is not remembered: the table is asked for
    // again. No prompt answer is queued, so each prompt counts as cancelled.
    for (int run = 1; run <= 2; ++run) {
      if (run == 2) r.services.message_answers.push_back(MsgResult::Yes);  // Replace? the first run's output
      r.services.modal_handlers.push_back(press_continue);
      r.apply();
      // The prompt for the table was cancelled: one word why, no dialog of empty lists. The next
      // run looks for the table again.
      QCOMPARE(r.services.prompts.size(), std::size_t(run));
      // The first run gives one message, the notice about the table. The second adds the Replace
      // question and the notice again, which makes three.
      QCOMPARE(r.services.messages.size(), std::size_t(run == 1 ? 1 : 3));
      QVERIFY(QString::fromStdString(r.services.messages.back().text).startsWith("$CDF.MAP was not found"));
      QVERIFY(r.services.messages.back().icon == MsgIcon::Information);
      QCOMPARE(r.services.modal_shown.back(), QString("ProgressDialog"));
      QVERIFY(r.idle());
    }
    QCOMPARE(r.services.modal_shown, (std::vector<QString>{"ProgressDialog", "ProgressDialog"}));
    QCOMPARE(r.services.get_setting("Quillon", "XRef", "RED"), std::string("0100001"));
  }

  // Landmark ASCII and DXF keep no entity codes: a run between them asks nothing about $CDF.MAP,
  // found or not, and stores no layer matches.
  void anOutputWithoutCodesAsksNothingAboutTheTable_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("with_table");
    QTest::newRow("ASCII to DXF, no table") << "asc" << "dxf" << false;
    QTest::newRow("ASCII to DXF, table found") << "asc" << "dxf" << true;
    QTest::newRow("DXF to ASCII, no table") << "dxf" << "asc" << false;
    QTest::newRow("ASCII to ASCII, table found") << "asc" << "asc" << true;
  }

  void anOutputWithoutCodesAsksNothingAboutTheTable() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, with_table);
    WindowRun r;
    // Rows with and without the table expect the same silence, so it has to come from the output
    // format and not from a table that happened to be found.
    if (with_table) r.use_code_table();
    const std::string input = from == "asc" ? r.dir.write("field.asc", field_map())
                                            : r.dir.write("every.dxf", read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf"));
    const std::string output = r.dir.file("out." + to.toStdString());
    r.choose(from.toStdString(), to.toStdString(), input, output);
    r.services.modal_handlers.push_back(press_continue);  // the summary
    r.apply();
    QVERIFY2(r.services.messages.empty(), r.services.messages.empty() ? "" : r.services.messages.front().text.c_str());
    QVERIFY(r.services.prompts.empty());
    QCOMPARE(r.services.modal_shown, std::vector<QString>{"ProgressDialog"});
    // Looks at the whole section, so a match stored for any layer would be noticed, whatever the
    // layers of the input are called.
    QVERIFY(r.services.get_all_settings("Quillon", "XRef").empty());
    QVERIFY(file_exists(output));
    QVERIFY(r.idle());
  }

  void cancelInTheLineEndQuestionEndsTheRunQuietly() {
    WindowRun r;
    // A small DXF with one point and bare LF line ends, which is what brings up the question.
    const std::string lf = "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n 10\n1\n 20\n2\n  0\nENDSEC\n  0\nEOF\n";
    const std::string input = r.dir.write("unix.dxf", lf);
    r.choose("dxf", "asc", input, r.dir.file("unix.asc"));
    r.services.message_answers.push_back(MsgResult::Cancel);
    r.apply();
    // The question and nothing else: no error, no output, the input untouched.
    QCOMPARE(r.services.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(r.services.messages.front().title), QString("Problem with Input"));
    // Only question() fills default_answer, so this shows both that a question was asked and that
    // it offered No as its default.
    QVERIFY(r.services.messages.front().default_answer == MsgResult::No);
    QVERIFY(!file_exists(r.dir.file("unix.asc")));
    QCOMPARE(read_file_bytes(input), lf);
    QVERIFY(r.services.modal_shown.empty());
    QVERIFY(r.idle());
  }

  void aCancelledShapeTypeLeavesTheOldOutput() {
    WindowRun r;
    r.use_code_table();
    // A file already at the output path brings up the Replace question. Its three bytes serve as
    // the mark that nothing was written over it.
    const std::string old_set = r.dir.write("field.shp", "old");
    r.choose("asc", "shp", r.dir.write("field.asc", field_map()), old_set);
    r.services.message_answers.push_back(MsgResult::Yes);  // Replace?
    r.services.modal_handlers.push_back(press_continue);  // layer names
    // Escape rejects a QDialog, so the program sees the shape type as cancelled after Replace was
    // already answered with Yes.
    r.services.modal_handlers.push_back([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    r.apply();
    QCOMPARE(r.services.modal_shown, (std::vector<QString>{"LayerMatchingDialog", "ShapeTypeDialog"}));
    QCOMPARE(r.services.messages.size(), std::size_t{1});  // Replace? only: a cancel is no error
    // Agreeing to replace is not enough to touch the old file: it has to keep its content until
    // the shape type is chosen.
    QCOMPARE(read_file_bytes(old_set), std::string("old"));
    QVERIFY(!file_exists(r.dir.file("field.shx")) && !file_exists(r.dir.file("field.dbf")));
    QVERIFY(r.idle());
  }

  void afterThePointQuestionTheProgressWindowHasTheKeyboard() {
    WindowRun r;
    r.use_code_table();
    r.choose("dxf", "cdf", r.dir.write("every.dxf", read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf")),
             r.dir.file("every.cdf"));
    r.services.modal_handlers.push_back(press_continue);  // layer names
    bool asked = false, active_after = false;
    r.services.modal_handlers.push_back([&](QDialog& shown) {
      // A failure here leaves only this lambda, before asked is set, so the check of asked after
      // the run fails as well.
      QCOMPARE(shown.objectName(), QString("PointOutputDialog"));
      asked = true;
      press_continue(shown);
    });
    // Called each time the run processes events. Calls before the point question are ignored, and
    // once the progress window has been seen active the answer is kept, even if another window
    // becomes active later.
    r.services.on_events = [&](int) {
      if (!asked || active_after) return;
      // The progress window is looked up as a child of the main window at each call. The result is
      // null while there is none, hence the test before the comparison.
      auto* progress = r.window->findChild<ProgressDialog*>();
      active_after = progress && QApplication::activeWindow() == progress;
    };
    r.services.modal_handlers.push_back(press_continue);  // the summary
    r.apply();
    QVERIFY2(r.services.messages.empty(), r.services.messages.empty() ? "" : r.services.messages.front().text.c_str());
    QVERIFY(asked);
    QVERIFY(active_after);
    QVERIFY(r.idle());
  }
};

// Adds a factory to the list before main starts. The test object itself is made later, when
// UiTestMain reaches it and QApplication already exists.
QUILLON_UI_TEST(ConversionTest)

}  // namespace quillon::test

#include "test_conversion.moc"
