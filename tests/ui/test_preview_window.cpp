// The preview window: it opens for every input format, zooms, pans, fits and switches layers
// from its recording, and closing it mid-reading stops the worker at once. The main window opens
// it for the input and, from the summary, for the output.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>

#include "TestServices.h"
#include "UiTest.h"
#include "core/FormatRegistry.h"
#include "formats/register_all.h"
#include "formats/shp/ShapefileWriter.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/MapCanvas.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressDialog.h"

namespace quillon::test {

namespace {

// Raw bytes of the shipped example, for tests that write their own copy into a temporary folder
// and may then delete it.
std::string field_map() { return read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"); }

// The format is looked up by its full list text, the same string the main window's combo boxes are
// searched for, so the registry must be filled before this is called.
PreviewRequest request_for(const FormatRegistry& formats, const std::string& path, const std::string& format) {
  PreviewRequest request;
  request.inputs.input_path = path;
  request.inputs.input_format = formats.by_list_text(format);
  request.program_folder = QUILLON_BIN_DIR;
  return request;
}

// The count is checked first because QSignalSpy::wait only notices a new emission: a reading that
// had already finished would otherwise sit out the full 60 seconds. True means the reading ended,
// not that it succeeded, so callers check error() or cancelled() themselves.
bool wait_for_reading(PreviewWindow& window, QSignalSpy& finished) {
  return finished.count() > 0 || finished.wait(60000);
}

// Counts exact colour matches. The mask drops the alpha byte, so 0xFFFF0000 and 0x00FF0000 both
// count as red, while a pixel blended with its neighbour does not count.
int pixels_of(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// Ink is whatever is not pure white: a 10 by 10 image with 97 white pixels has 3. A null image
// gives 0.
int ink_pixels(const QImage& image) { return image.width() * image.height() - pixels_of(image, qRgb(255, 255, 255)); }

// Writes one polyline on layer ROADS. The writer is finished before the path is handed out, so a
// reader never meets a half-written file. The path is good only while the caller's TempDir lives.
std::string write_shapefile(const TempDir& dir) {
  Services services;
  const std::string path = dir.file("roads.shp");
  ShapefileWriter writer(services);
  writer.set_filename(path);
  Entity line = make_entity(kind::Polyline, "ROADS", {{0, 0, 0}, {100, 50, 0}});
  writer.write(line);
  writer.finish();
  return path;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from initTestCase, which runs once beforehand,
// and the _data slot, which feeds rows to the test of the same name. The tests share only the
// format registry; windows, settings and temporary files are made afresh in each. Q_OBJECT in a
// .cpp file is why the generated .moc is included at the end.
class PreviewWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FormatRegistry> m_formats;

 private slots:
  void initTestCase() {
    m_formats = std::make_unique<FormatRegistry>();
    register_all_formats(*m_formats);
  }

  // The drawn column is the expected answer to three separate checks: entities in the recording,
  // layers in the list, and ink on the map.
  void opensForEveryInputFormat_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("asc") << QUILLON_SOURCE_DIR "/examples/field.asc" << "Landmark ASCII File (*.asc)" << true;
    QTest::newRow("dxf") << QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf" << "AutoCAD DXF File (*.dxf)" << true;
    QTest::newRow("cdf") << QUILLON_FIXTURES_DIR "/cdf/sample.cdf" << "Geographix CDF File (*.cdf)" << true;
    // The overlay reader finds layers but decodes no figures: an empty map, and no error.
    QTest::newRow("mol") << QUILLON_FIXTURES_DIR "/mol/four_records.mol" << "WinPICS Map Overlay (*.mol)" << false;
    // The empty file name makes the test write its own shapefile into the temporary folder.
    QTest::newRow("shp") << "" << "ESRI Shapefile (*.shp)" << true;
  }
  void opensForEveryInputFormat() {
    QFETCH(QString, file);
    QFETCH(QString, format);
    QFETCH(bool, drawn);
    ConfigHome config;
    TempDir dir;
    const std::string path = file.isEmpty() ? write_shapefile(dir) : file.toStdString();
    PreviewWindow window(*m_formats, request_for(*m_formats, path, format.toStdString()));
    // The spy sees only emissions made after it is connected, so it is set up before anything that
    // waits on the window.
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    window.show();
    QVERIFY(wait_for_reading(window, finished));
    QVERIFY2(window.error().empty(), window.error().c_str());
    QVERIFY(window.canvas->recording());
    QVERIFY(window.progress->isHidden());
    QVERIFY(window.zoom_in_button->isEnabled());
    // repaint() paints at once instead of queueing, so picture() is up to date for the ink check
    // below.
    window.canvas->repaint();
    QCOMPARE(window.canvas->recording()->entities() > 0, drawn);
    QCOMPARE(window.layer_list->count() > 0, drawn);
    // Ink beyond the scale bar's corner.
    const QImage& picture = window.canvas->picture();
    // The bottom 60 rows are cut off because the scale bar would count as ink even on an empty
    // map. A picture 400 pixels high is checked from row 0 to row 339.
    QCOMPARE(ink_pixels(picture.copy(0, 0, picture.width(), picture.height() - 60)) > 0, drawn);
  }

  void aFileThatCannotBeReadSaysWhy() {
    ConfigHome config;
    TempDir dir;
    // The file breaks off after group code 10, with no coordinate value, no end of section and no
    // end of file.
    const std::string path = dir.write("broken.dxf", cr_lf({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", " 10"}));
    PreviewWindow window(*m_formats, request_for(*m_formats, path, "AutoCAD DXF File (*.dxf)"));
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    // The window is never shown here, so the reading has to start and finish without show().
    QVERIFY(wait_for_reading(window, finished));
    QVERIFY(!window.error().empty());
    QVERIFY2(window.status_label->text().contains("broken.dxf"), qPrintable(window.status_label->text()));
    // A failed reading leaves no recording at all, not the part that was read before the error.
    QVERIFY(!window.canvas->recording());
  }

  void zoomsByButtonsKeysAndWheelAndFits() {
    ConfigHome config;
    PreviewWindow window(*m_formats, request_for(*m_formats, QUILLON_SOURCE_DIR "/examples/field.asc", "Landmark ASCII File (*.asc)"));
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    window.show();
    // The fitted scale depends on the canvas size, so the window has to be on screen before the
    // scale is taken as the baseline.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(wait_for_reading(window, finished));
    MapCanvas& canvas = *window.canvas;
    const double fitted = canvas.transform().scale();
    QVERIFY(fitted > 0);

    QTest::mouseClick(window.zoom_in_button, Qt::LeftButton);
    QCOMPARE(canvas.transform().scale(), fitted * MapCanvas::kZoomStep);
    QTest::keyClick(&canvas, Qt::Key_Plus);
    QCOMPARE(canvas.transform().scale(), fitted * MapCanvas::kZoomStep * MapCanvas::kZoomStep);
    // One step back by key and one by button undo the two steps above. The result is compared with
    // a tolerance because multiplying and dividing doubles need not return the exact starting
    // value.
    QTest::keyClick(&canvas, Qt::Key_Minus);
    QTest::mouseClick(window.zoom_out_button, Qt::LeftButton);
    QVERIFY(std::fabs(canvas.transform().scale() - fitted) < fitted * 1e-12);

    // The wheel zooms about the pointer: the map point under it stays there.
    const QPointF at(100, 80);
    // The map point under the pointer is noted before the zoom, to be turned back into device
    // coordinates afterwards.
    const double map_x = canvas.transform().to_map_x(at.x()), map_y = canvas.transform().to_map_y(at.y());
    // An angle delta of 240 is two wheel notches of 120 each. The expected factor 1.5625 is 1.25
    // squared, one factor of 1.25 per notch, so a fitted scale of 2 would become 3.125.
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&canvas, &wheel);
    QVERIFY(std::fabs(canvas.transform().scale() - fitted * 1.5625) < fitted * 1e-9);
    const QPointF still = canvas.transform().to_device(map_x, map_y);
    QVERIFY(std::fabs(still.x() - at.x()) < 1e-6 && std::fabs(still.y() - at.y()) < 1e-6);

    // The wheel left the view both zoomed and off centre, and Home has to bring back the fitted
    // scale from there.
    QTest::keyClick(&canvas, Qt::Key_Home);
    QCOMPARE(canvas.transform().scale(), fitted);
    // Zooming in first gives the fit button something to undo; otherwise the check would pass even
    // if the button did nothing.
    QTest::mouseClick(window.zoom_in_button, Qt::LeftButton);
    QTest::mouseClick(window.fit_button, Qt::LeftButton);
    QCOMPARE(canvas.transform().scale(), fitted);
  }

  void dragMovesTheCachedPictureAndDrawsOnceAtTheEnd() {
    ConfigHome config;
    PreviewWindow window(*m_formats, request_for(*m_formats, QUILLON_SOURCE_DIR "/examples/field.asc", "Landmark ASCII File (*.asc)"));
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(wait_for_reading(window, finished));
    MapCanvas& canvas = *window.canvas;
    // Bring the picture up to date first, so that a pending draw is not counted against the drag.
    canvas.repaint();
    const int draws = canvas.draws();
    // This map point is only a probe: its device position before and after the drag shows how far
    // the view moved.
    const QPointF before = canvas.transform().to_device(502000, 6002000);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    // Ten moves of 5 right and 3 down end at (250, 230), a total shift of (50, 30). The repaint
    // after each one forces a paint event, so a full redraw during the drag would show up in
    // draws().
    for (int i = 1; i <= 10; ++i) {
      // A move event has no button of its own; the held left button goes in the button state,
      // which is what marks it as a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(200 + 5 * i, 200 + 3 * i), canvas.mapToGlobal(QPointF(200 + 5 * i, 200 + 3 * i)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&canvas, &move);
      canvas.repaint();
    }
    QCOMPARE(canvas.draws(), draws);
    const QPointF moved = canvas.transform().to_device(502000, 6002000);
    QVERIFY(std::fabs(moved.x() - before.x() - 50) < 1e-6 && std::fabs(moved.y() - before.y() - 30) < 1e-6);
    // Released where the last move ended, so the release adds no further shift.
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(250, 230));
    canvas.repaint();
    QCOMPARE(canvas.draws(), draws + 1);
  }

  void layersSwitchOffAndOnWithoutTheFile() {
    ConfigHome config;
    TempDir dir;
    // Work on a copy, since the test deletes the file it reads.
    const std::string path = dir.write("field.asc", field_map());
    PreviewWindow window(*m_formats, request_for(*m_formats, path, "Landmark ASCII File (*.asc)"));
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(wait_for_reading(window, finished));
    std::filesystem::remove(path);  // every redraw from here on comes from the recording

    QStringList names;
    for (int i = 0; i < window.layer_list->count(); ++i) names << window.layer_list->item(i)->text();
    // The order matters as well as the names: row 0 of the list is layer 0 of the canvas, which
    // the steps below rely on to switch RED.
    QCOMPARE(names, QStringList({"RED", "BLUE", "BLACK", "GREEN", "ORANGE", "PURPLE"}));
    const QRgb red = qRgb(255, 0, 0);
    window.canvas->repaint();
    const int red_pixels = pixels_of(window.canvas->picture(), red);
    // There must be a fair amount of red to begin with, or the zero count after switching the
    // layer off would prove nothing.
    QVERIFY(red_pixels > 50);

    window.layer_list->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!window.canvas->layer_shown(0));
    window.canvas->repaint();
    QCOMPARE(pixels_of(window.canvas->picture(), red), 0);
    QVERIFY(pixels_of(window.canvas->picture(), qRgb(0, 0, 255)) > 50);  // BLUE still there

    window.layer_list->item(0)->setCheckState(Qt::Checked);
    window.canvas->repaint();
    // The view has not changed in between, so the redraw must give exactly the same number of red
    // pixels.
    QCOMPARE(pixels_of(window.canvas->picture(), red), red_pixels);
  }

  void closingMidReadingStopsTheWorkerAtOnce() {
    ConfigHome config;
    TempDir dir;
    std::string big = "METAFILE,BIG,M,25000,0,0\r\n";
    for (int i = 0; i < 300000; ++i) {
      big += "LINE, , , , ,RED\r\nXY,";
      big += std::to_string(i % 1000) + "," + std::to_string(i / 1000) + "\r\nXY,";
      big += std::to_string(i % 1000 + 1) + "," + std::to_string(i / 1000 + 1) + "\r\n";
    }
    const std::string path = dir.write("big.asc", big);
    // Created on the heap because WA_DeleteOnClose makes Qt delete the window itself; a window on
    // the stack would be destroyed twice.
    auto* window = new PreviewWindow(*m_formats, request_for(*m_formats, path, "Landmark ASCII File (*.asc)"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PreviewWindow> alive(window);
    window->show();
    QTRY_VERIFY_WITH_TIMEOUT(window->progress->value() > 0, 30000);
    // If the reading were already over, the close below would have no worker to stop and the
    // timing would mean nothing.
    QVERIFY(window->reading());
    QElapsedTimer timer;
    timer.start();
    window->close();
    const qint64 took = timer.elapsed();
    QVERIFY2(took < 2000, qPrintable(QString("closing took %1 ms").arg(took)));
    // Qt defers the deletion to the event loop, so the check has to be retried while events run.
    // The QPointer turns null once the window is gone.
    QTRY_VERIFY(alive.isNull());
  }

  void cancelStopsTheReadingAndSaysSo() {
    ConfigHome config;
    TempDir dir;
    std::string big = "METAFILE,BIG,M,25000,0,0\r\n";
    for (int i = 0; i < 300000; ++i) big += "LINE, , , , ,RED\r\nXY,0,0\r\nXY," + std::to_string(i) + ",1\r\n";
    const std::string path = dir.write("big.asc", big);
    PreviewWindow window(*m_formats, request_for(*m_formats, path, "Landmark ASCII File (*.asc)"));
    QSignalSpy finished(&window, &PreviewWindow::reading_finished);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.progress->value() > 0, 30000);
    QTest::mouseClick(window.cancel_button, Qt::LeftButton);
    // reading_finished is also emitted for a cancelled reading, so the same wait serves here.
    QVERIFY(wait_for_reading(window, finished));
    QVERIFY(window.cancelled());
    QCOMPARE(window.status_label->text(), QString("Cancelled"));
    // What was read before the cancel is dropped, just as after an error.
    QVERIFY(!window.canvas->recording());
  }

  void previewButtonOpensTheInput() {
    ConfigHome config;
    TestServices services;
    MainWindow main(*m_formats, services);
    main.show();
    main.input_format->setCurrentIndex(main.input_format->findText("Landmark ASCII File (*.asc)"));
    main.input_file->setText(QUILLON_SOURCE_DIR "/examples/field.asc");
    QTest::mouseClick(main.preview_button, Qt::LeftButton);
    // The preview is a child of the main window, which is how the test gets hold of it.
    const auto windows = main.findChildren<PreviewWindow*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows[0]->isVisible());
    QVERIFY(windows[0]->windowTitle().contains("field.asc"));
    QSignalSpy finished(windows[0], &PreviewWindow::reading_finished);
    QVERIFY(wait_for_reading(*windows[0], finished));
    QVERIFY(windows[0]->canvas->recording());
    windows[0]->close();

    // No file: the window's own message, no preview.
    main.input_file->setText("");
    QTest::mouseClick(main.preview_button, Qt::LeftButton);
    // Exactly one message also shows that the successful preview before it raised none.
    QCOMPARE(services.messages.size(), std::size_t{1});
    QCOMPARE(services.messages[0].text, std::string("You must specify a valid input file"));
  }

  void showResultOpensTheOutput() {
    ConfigHome config;
    TempDir dir;
    TestServices services;
    MainWindow main(*m_formats, services);
    main.show();
    main.input_format->setCurrentIndex(main.input_format->findText("Landmark ASCII File (*.asc)"));
    main.output_format->setCurrentIndex(main.output_format->findText("AutoCAD DXF File (*.dxf)"));
    main.input_file->setText(QString::fromStdString(dir.write("field.asc", field_map())));
    main.output_file->setText(QString::fromStdString(dir.file("field.dxf")));
    bool offered = false;
    // Handlers are queued before Apply is clicked because the run's dialogs are modal and have to
    // be answered while the click is still being handled.
    services.modal_handlers.push_back([&](QDialog& shown) {
      auto* progress = dynamic_cast<ProgressDialog*>(&shown);
      if (!progress) return;  // whatever else the run asks is closed
      offered = progress->show_result_button->isVisible();
      QTest::mouseClick(progress->show_result_button, Qt::LeftButton);
    });
    // A second handler for the case where the first one met some other dialog and returned without
    // touching offered.
    services.modal_handlers.push_back([&](QDialog& shown) {
      if (auto* progress = dynamic_cast<ProgressDialog*>(&shown)) {
        offered = progress->show_result_button->isVisible();
        QTest::mouseClick(progress->show_result_button, Qt::LeftButton);
      }
    });
    QTest::mouseClick(main.apply_button, Qt::LeftButton);
    QVERIFY(offered);
    // The preview may open only after the progress dialog has closed, so the check is retried
    // while events run.
    QTRY_COMPARE(main.findChildren<PreviewWindow*>().size(), qsizetype{1});
    PreviewWindow* result = main.findChildren<PreviewWindow*>()[0];
    QVERIFY(result->windowTitle().contains("field.dxf"));
    QSignalSpy finished(result, &PreviewWindow::reading_finished);
    QVERIFY(wait_for_reading(*result, finished));
    QVERIFY2(result->error().empty(), result->error().c_str());
    // Counts the entities read back from the written DXF, so the conversion and the preview of its
    // output are both covered.
    QCOMPARE(result->canvas->recording()->entities(), std::size_t{14});
    result->close();
  }
};

QUILLON_UI_TEST(PreviewWindowTest)

}  // namespace quillon::test

#include "test_preview_window.moc"
