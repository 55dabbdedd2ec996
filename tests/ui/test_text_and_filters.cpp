// Text from files on screen, and the browse filters as the Qt dialog gets them.
#include <QTest>

#include "UiTest.h"
#include "ui/FileChoice.h"
#include "ui/TextDisplay.h"

namespace quillon::test {

class TextAndFiltersTest : public QObject {
  Q_OBJECT

 private slots:
  // The byte 0xFC cannot occur in UTF-8, so that row is read as Latin-1 as a whole; 0xC3 0xBC is
  // the same letter in UTF-8.
  void displayText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("Roads") << "Roads";
    QTest::newRow("UTF-8") << QByteArray("Br\xc3\xbcnnen") << QString::fromUtf8("Br\xc3\xbcnnen");
    QTest::newRow("Latin-1") << QByteArray("Br\xfcnnen") << QString::fromLatin1("Br\xfcnnen");
    // 0xC3 opens a two-byte sequence that never gets its second byte, so both bytes are read as
    // Latin-1 and two characters show.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("A\xc3") << QString::fromLatin1("A\xc3");
    QTest::newRow("NUL kept") << QByteArray("A\0B", 3) << QString::fromLatin1("A\0B", 3);
  }

  void displayText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(display_text(bytes.toStdString()), shown);
  }

  // Going to text and back must give the same bytes, including backslashes and letters beyond
  // ASCII.
  void pathsRoundTrip() {
    for (const std::string path : {"/data/wells.asc", "C:\\out\\wells.asc", "/data/Br\xc3\xbcnnen/a b.dxf"})
      QCOMPARE(path_bytes(path_text(path)), path);
  }

  // Descriptions and patterns alternate between bars, and a bar at the end adds no entry. A
  // description's own bracket is not doubled, a missing one is added, and *.* becomes a plain
  // star, which also matches names without a dot.
  void qtNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("formats and all files")
        << "AutoCAD DXF File (*.dxf)|*.dxf|All Files (*.*)|*.*|"
        << QStringList({"AutoCAD DXF File (*.dxf)", "All Files (*)"});
    QTest::newRow("description without its pattern") << "DBase File|*.dbf" << QStringList({"DBase File (*.dbf)"});
    QTest::newRow("trailing dots after the brackets")
        << "ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)...|*.*"
        << QStringList({"ESRI Shapefiles (*.shp)", "All Files (*)"});
    // Semicolons part the patterns on the way in, spaces on the way out.
    QTest::newRow("several patterns") << "Shape and table|*.shp;*.dbf" << QStringList({"Shape and table (*.shp *.dbf)"});
  }

  void qtNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, qt);
    QCOMPARE(qt_name_filters(filter.toStdString()), qt);
  }

  // The extension is the bracketed pattern without its star; with no brackets the result is empty.
  void listItemParts() {
    QCOMPARE(QString::fromStdString(list_item_pattern("AutoCAD DXF File (*.dxf)")), QString("*.dxf"));
    QCOMPARE(QString::fromStdString(list_item_extension("Multiple Shapefile Input (*.shp)")), QString(".shp"));
    QCOMPARE(QString::fromStdString(list_item_extension("no brackets")), QString());
    // Extensions of any length, as the GIS formats have them.
    QCOMPARE(QString::fromStdString(list_item_pattern("GeoPackage (*.gpkg)")), QString("*.gpkg"));
    QCOMPARE(QString::fromStdString(list_item_extension("GeoJSON (*.geojson)")), QString(".geojson"));
  }
};

QUILLON_UI_TEST(TextAndFiltersTest)

}  // namespace quillon::test

#include "test_text_and_filters.moc"
