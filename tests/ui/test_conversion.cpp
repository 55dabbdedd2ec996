// A whole conversion through the window with the program's own formats, against quillon-cli.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "TestServices.h"
#include "formats/ShpTestFiles.h"
#include "UiTest.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"
#include "tables/CodeTableBuilder.h"
#include "ui/fDBFSel.h"
#include "ui/frmLayers.h"
#include "ui/frmMain.h"
#include "ui/frmProgress.h"

namespace quillon::test {

namespace {

std::string field_map() { return ReadFileBytes(QUILLON_SOURCE_DIR "/examples/field.asc"); }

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
    const std::string table = dir.write("$CDF.MAP", CDFMapBytes({{"0100001", "Lease Boundary", 1, 1},
                                                                 {"0200001", "Pipelines", 2, 2},
                                                                 {"0300001", "Well Labels", 3, 3}}));
    services.SaveSetting("CDFMAP", "Locations", "$CDF.MAP", table);
    const std::string input = dir.write("field.asc", field_map());
    const std::string output = dir.file("field.dxf");

    frmMain window(formats, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.InFormat->setCurrentIndex(window.InFormat->findText("Landmark ASCII File (*.asc)"));
    window.OutFormat->setCurrentIndex(window.OutFormat->findText("AutoCAD DXF File (*.dxf)"));
    window.Infile->setText(QString::fromStdString(input));
    window.OutFile->setText(QString::fromStdString(output));

    QStringList layer_rows;
    QString heading;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& layers = dynamic_cast<frmLayers&>(shown);
      heading = layers.lblDXFName->text();
      for (QLabel* row : layers.LblLyrName) layer_rows << row->text();
      layers.cboCode[0]->setCurrentIndex(0);
      QTest::mouseClick(layers.cmdDone, Qt::LeftButton);
    });
    QString min_x, min_y, max_x, max_y;
    int gauge = -1;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<frmProgress&>(shown);
      min_x = progress.MinXLabel->text();
      min_y = progress.MinYLabel->text();
      max_x = progress.MaxXLabel->text();
      max_y = progress.MaxYLabel->text();
      gauge = progress.Gauge->value();
      QTest::mouseClick(progress.cmdDone, Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdApply, Qt::LeftButton);

    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown, (std::vector<QString>{"frmLayers", "frmProgress"}));
    QCOMPARE(heading, QString("Landmark ASCII File Layer"));
    QCOMPARE(layer_rows, QStringList({"RED", "BLUE", "BLACK", "GREEN", "ORANGE", "PURPLE"}));
    QCOMPARE(min_x, QString("500500"));
    QCOMPARE(min_y, QString("6000600"));
    QCOMPARE(max_x, QString("504500"));
    QCOMPARE(max_y, QString("6004600"));
    QCOMPARE(gauge, 100);
    QCOMPARE(services.beeps, 3);
    QVERIFY(!window.Busy() && window.cmdApply->isEnabled());
    QCOMPARE(services.GetSetting("Quillon", "XRef", "RED"), std::string("0100001"));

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
    const std::string written = ReadFileBytes(output);
    QVERIFY(written.size() > 100);
    QVERIFY(written == ReadFileBytes(cli_output));
  }

  void multipleShapefilesThroughTheWindow() {
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
    services.SaveSetting("CDFMAP", "Locations", "$CDF.MAP",
                         dir.write("$CDF.MAP", CDFMapBytes({{"0100001", "Roads", 1, 1}})));
    // Two files whose tables name their layer field in different letter cases.
    ShpBuilder north, south;
    north.Point(1, 10);
    north.Point(2, 20);
    south.Point(50, -5);
    north.Write(dir, "north");
    south.Write(dir, "south");
    dir.write("north.dbf", MakeDbf({{"NAME", 8}}, {{"Road"}, {"Lake"}}));
    dir.write("south.dbf", MakeDbf({{" name", 8}, {"CODE", 4}}, {{"Well", "7"}}));

    frmMain window(formats, services);
    window.show();
    window.InFormat->setCurrentIndex(window.InFormat->findText("Multiple Shapefile Input (*.shp)"));
    window.OutFormat->setCurrentIndex(window.OutFormat->findText("Landmark ASCII File (*.asc)"));
    FileDialogResult files;
    files.accepted = true;
    files.paths = {dir.file("north.shp"), dir.file("south.shp")};
    services.dialog_answers.push_back(files);
    QTest::mouseClick(window.forFiles, Qt::LeftButton);
    QCOMPARE(window.lblSelected->text(), QString("2 files selected"));
    QCOMPARE(window.Infile->text().toStdString(), dir.file("north.shp"));
    window.OutFile->setText(QString::fromStdString(dir.file("out.asc")));

    QStringList fields, name_values, layer_rows;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& d = dynamic_cast<fDBFSel&>(shown);
      for (int i = 0; i < d.cboLayer->count(); ++i) fields << d.cboLayer->itemText(i);
      for (int i = 0; i < d.lstEntries->count(); ++i) name_values << d.lstEntries->item(i)->text();
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
      QTest::mouseClick(d.cmdCont, Qt::LeftButton);
    });
    services.modal_handlers.push_back([&](QDialog& shown) {
      for (QLabel* row : dynamic_cast<frmLayers&>(shown).LblLyrName) layer_rows << row->text();
    });
    QString min_x, max_x;
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto& progress = dynamic_cast<frmProgress&>(shown);
      min_x = progress.MinXLabel->text();
      max_x = progress.MaxXLabel->text();
    });
    QTest::mouseClick(window.cmdApply, Qt::LeftButton);

    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QCOMPARE(services.modal_shown, (std::vector<QString>{"fDBFSel", "frmLayers", "frmProgress"}));
    QCOMPARE(fields, QStringList({"NAME", "CODE"}));
    QCOMPARE(name_values, QStringList({"Road", "Lake", "", "Well"}));
    QCOMPARE(layer_rows, QStringList({"Road", "Lake", "Well"}));
    // Both files went into the one output: the extents span them.
    QCOMPARE(min_x, QString("1"));
    QCOMPARE(max_x, QString("50"));
    // The run's end closed the field selection, and the last file's path is in the input field.
    QCOMPARE(window.Infile->text().toStdString(), dir.file("south.shp"));
    QVERIFY(!window.Busy());
  }
};

QUILLON_UI_TEST(ConversionTest)

}  // namespace quillon::test

#include "test_conversion.moc"
