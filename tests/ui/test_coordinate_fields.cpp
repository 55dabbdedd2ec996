// The main window's coordinate system fields: filled from the settings, the EPSG search into
// either field, a conversion into a GIS format that reprojects, and the fields remembered.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "TestServices.h"
#include "UiTest.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "support/GdalModuleSupport.h"
#include "support/TestSupport.h"
#include "ui/CoordinateSystemFields.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace quillon::test {

class CoordinateFieldsTest : public QObject {
  Q_OBJECT

 private slots:
  // The settings have to be saved before the widget is built, because the texts are checked
  // straight after construction.
  void fieldsStartFromTheSettings() {
    ConfigHome config;
    TestServices services;
    services.save_setting("Quillon", "Coordinate Systems", "Source", "EPSG:26715");
    services.save_setting("Quillon", "Coordinate Systems", "Target", "EPSG:26915");
    CoordinateSystemFields fields(services);
    QCOMPARE(fields.title(), QString("Coordinate system"));
    QCOMPARE(fields.source_edit->text(), QString("EPSG:26715"));
    QCOMPARE(fields.target_edit->text(), QString("EPSG:26915"));
    // Nothing has been searched for yet, so neither button has a text to copy.
    QVERIFY(!fields.use_source_button->isEnabled() && !fields.use_target_button->isEnabled());
    const CoordinateSystemChoice choice = fields.choice();
    QCOMPARE(choice.source, std::string("EPSG:26715"));
    QCOMPARE(choice.target, std::string("EPSG:26915"));
    QVERIFY(choice.assigned.empty());
  }

  void searchFillsEitherField() {
    ConfigHome config;
    TestServices services;
    CoordinateSystemFields fields(services);
    fields.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fields));
    // Words in any order and case, typed into the search box with the focus, as a user does.
    fields.activateWindow();
    fields.search_edit->setFocus();
    // Window activation is asynchronous, so the focus is polled for instead of being checked once.
    QTRY_VERIFY(fields.search_edit->hasFocus());
    QTest::keyClicks(fields.search_edit, "utm 15n NAD83");
    QAbstractItemView* popup = fields.search_completer->popup();
    QVERIFY(popup->isVisible());
    QStringList shown;
    // A completer's popup lists its filtered matches, so these rows are what the typed words left
    // over, not the whole catalogue.
    for (int i = 0; i < popup->model()->rowCount(); ++i) shown << popup->model()->index(i, 0).data().toString();
    QVERIFY2(shown.contains("EPSG:26915  NAD83 / UTM zone 15N"), qPrintable(shown.join(" | ")));
    // The check is case sensitive: "15n" was typed and "15N" is found, so the match ignored case.
    for (const QString& entry : shown) QVERIFY2(entry.contains("15N"), qPrintable(entry));

    // The entry chosen from the list goes into the search box, its code into the field asked for.
    const int row = static_cast<int>(shown.indexOf("EPSG:26915  NAD83 / UTM zone 15N"));
    // The row is looked up by its text, so the test doesn't depend on the order of the matches.
    // The earlier contains check rules out an index of -1.
    const QModelIndex chosen = popup->model()->index(row, 0);
    popup->setCurrentIndex(chosen);
    // Return goes to the popup, which has the current row, and not to the search box.
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(fields.search_edit->text(), QString("EPSG:26915  NAD83 / UTM zone 15N"));
    QVERIFY(fields.use_target_button->isEnabled());
    QTest::mouseClick(fields.use_target_button, Qt::LeftButton);
    QCOMPARE(fields.target_edit->text(), QString("EPSG:26915"));

    // Anything else typed there is taken as it is.
    fields.search_edit->setText("+proj=longlat +datum=NAD27");
    QTest::mouseClick(fields.use_source_button, Qt::LeftButton);
    QCOMPARE(fields.source_edit->text(), QString("+proj=longlat +datum=NAD27"));
  }

  // The search reads the catalogue through the GDAL module; without it the search finds nothing
  // and says why once, and the fields still take any text.
  void searchWithoutTheGdalModuleSaysSoOnce() {
    ConfigHome config;
    TempDir dir;
    const ModuleFromPath missing(dir.file("nowhere/quillon-gdal.so"));
    TestServices services;
    CoordinateSystemFields fields(services);
    QVERIFY(fields.matches("utm 15n").isEmpty());
    QVERIFY(fields.matches("wgs 84").isEmpty());
    QCOMPARE(services.messages.size(), std::size_t(1));
    QCOMPARE(services.messages[0].title, std::string("Error"));
    QVERIFY2(services.messages[0].text.find(dir.file("nowhere/quillon-gdal.so") + ": the GDAL module") == 0,
             services.messages[0].text.c_str());
    fields.search_edit->setText("EPSG:26915");
    QTest::mouseClick(fields.use_target_button, Qt::LeftButton);
    QCOMPARE(fields.target_edit->text(), QString("EPSG:26915"));
  }

  void applyReprojectsAndRemembersTheFields() {
    ConfigHome config;
    TempDir dir;
    FormatRegistry formats;
    register_all_formats(formats);
    TestServices services;
    // The window finds the table through this setting; the command line run below names the same
    // file with --cdf-map.
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP", QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP");
    // The base name "field" matters: it becomes the layer name that the final comparison expects.
    const std::string input = dir.write("field.asc", read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"));
    const std::string output = dir.file("field.geojson");

    MainWindow window(formats, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.input_format->setCurrentIndex(window.input_format->findText("Landmark ASCII File (*.asc)"));
    window.output_format->setCurrentIndex(window.output_format->findText("GeoJSON (*.geojson)"));
    window.input_file->setText(QString::fromStdString(input));
    window.output_file->setText(QString::fromStdString(output));
    window.coordinate_fields->source_edit->setText("EPSG:32615");
    // The blanks around the code are there for the trimming check at the end.
    window.coordinate_fields->target_edit->setText(" EPSG:4326 ");
    bool disabled_while_running = false;
    // Handlers are queued in the order the dialogs appear: layer matching, then progress. A dialog
    // of another type would make the reference cast throw std::bad_cast.
    services.modal_handlers.push_back([&](QDialog& shown) {
      disabled_while_running = !window.coordinate_fields->isEnabled();
      QTest::mouseClick(dynamic_cast<LayerMatchingDialog&>(shown).done_button, Qt::LeftButton);
    });
    services.modal_handlers.push_back(
        [](QDialog& shown) { QTest::mouseClick(dynamic_cast<ProgressDialog&>(shown).done_button, Qt::LeftButton); });
    QTest::mouseClick(window.apply_button, Qt::LeftButton);
    // The message argument may be evaluated even when the check passes, so front() must not be
    // reached on an empty list.
    QVERIFY2(services.messages.empty(), services.messages.empty() ? "" : services.messages.front().text.c_str());
    QVERIFY(disabled_while_running);
    QVERIFY(window.coordinate_fields->isEnabled());

    // The same conversion on the command line gives the same file: longitude and latitude.
    const std::string cli_output = dir.file("cli.geojson");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child process at this test's configuration home instead of the user's own.
    env.insert("XDG_CONFIG_HOME", config.path());
    cli.setProcessEnvironment(env);
    // QProcess passes the arguments without a shell, so the dollar sign in $CDF.MAP needs no
    // quoting.
    cli.start(QUILLON_BIN_DIR "/quillon-cli", {"convert", QString::fromStdString(input), QString::fromStdString(cli_output),
                                               "--s-crs", "EPSG:32615", "--t-crs", "EPSG:4326", "--no-progress", "-q",
                                               "--cdf-map", QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP"});
    QVERIFY(cli.waitForFinished(60000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    const std::string written = read_file_bytes(output);
    // UTM zone 15 is centred on 93 degrees west, so a first coordinate near -92.98 shows degrees
    // with longitude first, where unprojected output would hold metres.
    QVERIFY2(written.find("[ -92.98468665174") != std::string::npos, written.substr(0, 600).c_str());
    // The layer name of each is its own file's name; all else is the same.
    std::string same = read_file_bytes(cli_output);
    // 13 is the length of "name": "cli" with its quotes, colon and blank. If that text were
    // absent, find would give npos and replace would throw std::out_of_range.
    same.replace(same.find("\"name\": \"cli\""), 13, "\"name\": \"field\"");
    QVERIFY(written == same);

    // Remembered, trimmed, for the next window.
    QCOMPARE(services.get_setting("Quillon", "Coordinate Systems", "Source"), std::string("EPSG:32615"));
    QCOMPARE(services.get_setting("Quillon", "Coordinate Systems", "Target"), std::string("EPSG:4326"));
    // A second window on the same services shows that the values come back from the settings, not
    // from the first window's widgets.
    MainWindow next(formats, services);
    QCOMPARE(next.coordinate_fields->target_edit->text(), QString("EPSG:4326"));
  }
};

QUILLON_UI_TEST(CoordinateFieldsTest)

}  // namespace quillon::test

#include "test_coordinate_fields.moc"
