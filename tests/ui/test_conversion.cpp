// A whole conversion through the window with the program's own formats, against quillon-cli.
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

namespace quillon::test {

namespace {

std::string field_map() { return read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"); }

}  // namespace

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

    QStringList layer_rows;
    QString heading;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& layers = dynamic_cast<LayerMatchingDialog&>(shown);
      heading = layers.layer_heading_label->text();
      for (QLabel* row : layers.layer_name_labels) layer_rows << row->text();
      layers.code_combos[0]->setCurrentIndex(0);
      QTest::mouseClick(layers.done_button, Qt::LeftButton);
    });
    QString min_x, min_y, max_x, max_y;
    int gauge = -1;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      min_x = progress.min_x_label->text();
      min_y = progress.min_y_label->text();
      max_x = progress.max_x_label->text();
      max_y = progress.max_y_label->text();
      gauge = progress.gauge->value();
      QTest::mouseClick(progress.done_button, Qt::LeftButton);
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown, (std::vector<QString>{"LayerMatchingDialog", "ProgressDialog"}));
    QCOMPARE(heading, QString("Landmark ASCII File Layer"));
    QCOMPARE(layer_rows, QStringList({"RED", "BLUE", "BLACK", "GREEN", "ORANGE", "PURPLE"}));
    QCOMPARE(min_x, QString("500500"));
    QCOMPARE(min_y, QString("6000600"));
    QCOMPARE(max_x, QString("504500"));
    QCOMPARE(max_y, QString("6004600"));
    QCOMPARE(gauge, 100);
    QCOMPARE(services.beeps, 3);
    QVERIFY(!window.busy() && window.apply_button->isEnabled());
    QCOMPARE(services.get_setting("Quillon", "XRef", "RED"), std::string("0100001"));

    // The command line, on the same settings (the remembered matches), writes the same bytes.
    const std::string cli_output = dir.file("cli.dxf");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    cli.setProcessEnvironment(env);
    cli.start(QUILLON_BIN_DIR "/quillon-cli",
              {"convert", QString::fromStdString(input), QString::fromStdString(cli_output), "--no-progress", "-q"});
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const std::string written = read_file_bytes(output);
    QVERIFY(written.size() > 100);
    QVERIFY(written == read_file_bytes(cli_output));
  }

  void shapefileOutputTellsWhatItLeftOut_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("points_set");
    QTest::newRow("Polyline") << "optPolyline"
                              << "8 texts not written: a PolyLine Shapefile holds no points or texts; choose Points, or Both"
                              << false;
    QTest::newRow("Points or Text") << "optPoint"
                                    << "6 polylines not written: a Point Shapefile holds no lines; choose Polyline, or Both"
                                    << false;
    QTest::newRow("Both") << "optBoth" << QString() << true;
  }

  void shapefileOutputTellsWhatItLeftOut() {
    QFETCH(QString, option);
    QFETCH(QString, summary);
    QFETCH(bool, points_set);
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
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

    services.modal_handlers.push_back([&](QDialog& shown) {
      shown.findChild<QRadioButton*>(option)->click();
      QTest::mouseClick(shown.findChild<QPushButton*>("continue_button"), Qt::LeftButton);
    });
    services.modal_handlers.push_back(
        [](QDialog& shown) { QTest::mouseClick(dynamic_cast<LayerMatchingDialog&>(shown).done_button, Qt::LeftButton); });
    QString shown_summary = "not shown";
    bool summary_visible = true;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      shown_summary = progress.summary_label->text();
      summary_visible = progress.summary_label->isVisible();
      QTest::mouseClick(progress.done_button, Qt::LeftButton);
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    QCOMPARE(services.modal_shown, (std::vector<QString>{"ShapeTypeDialog", "LayerMatchingDialog", "ProgressDialog"}));
    QCOMPARE(shown_summary, summary);
    QCOMPARE(summary_visible, !summary.isEmpty());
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
    north.point(1, 10);
    north.point(2, 20);
    south.point(50, -5);
    north.write(dir, "north");
    south.write(dir, "south");
    dir.write("north.dbf", make_dbf({{"NAME", 8}}, {{"Road"}, {"Lake"}}));
    dir.write("south.dbf", make_dbf({{" name", 8}, {"CODE", 4}}, {{"Well", "7"}}));

    MainWindow window(formats, services);
    window.show();
    window.input_format->setCurrentIndex(window.input_format->findText("Multiple Shapefile Input (*.shp)"));
    window.output_format->setCurrentIndex(window.output_format->findText("Landmark ASCII File (*.asc)"));
    FileDialogResult files;
    files.accepted = true;
    files.paths = {dir.file("north.shp"), dir.file("south.shp")};
    services.dialog_answers.push_back(files);
    QTest::mouseClick(window.choose_files_button, Qt::LeftButton);
    QCOMPARE(window.selected_label->text(), QString("2 files selected"));
    QCOMPARE(window.input_file->text().toStdString(), dir.file("north.shp"));
    window.output_file->setText(QString::fromStdString(dir.file("out.asc")));

    QStringList fields, name_values, layer_rows;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& d = dynamic_cast<FieldSelectionDialog&>(shown);
      for (int i = 0; i < d.layer_field_combo->count(); ++i) fields << d.layer_field_combo->itemText(i);
      for (int i = 0; i < d.entries_list->count(); ++i) name_values << d.entries_list->item(i)->text();
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
      QTest::mouseClick(d.continue_button, Qt::LeftButton);
    });
    services.modal_handlers.push_back([&](QDialog& shown) {
      for (QLabel* row : dynamic_cast<LayerMatchingDialog&>(shown).layer_name_labels) layer_rows << row->text();
    });
    QString min_x, max_x;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<ProgressDialog&>(shown);
      min_x = progress.min_x_label->text();
      max_x = progress.max_x_label->text();
    });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);

    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown, (std::vector<QString>{"FieldSelectionDialog", "LayerMatchingDialog", "ProgressDialog"}));
    QCOMPARE(fields, QStringList({"NAME", "CODE"}));
    QCOMPARE(name_values, QStringList({"Road", "Lake", "", "Well"}));
    QCOMPARE(layer_rows, QStringList({"Road", "Lake", "Well"}));
    // Both files went into the one output: the extents span them.
    QCOMPARE(min_x, QString("1"));
    QCOMPARE(max_x, QString("50"));
    // The run's end closed the field selection, and the last file's path is in the input field.
    QCOMPARE(window.input_file->text().toStdString(), dir.file("south.shp"));
    QVERIFY(!window.busy());
  }
};

QUILLON_UI_TEST(ConversionTest)

}  // namespace quillon::test

#include "test_conversion.moc"
