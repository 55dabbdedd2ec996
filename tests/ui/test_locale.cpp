// With the window's application running in a German locale (decimal comma), every writer still
// writes the bytes it writes in the C locale: numbers in files never follow the user's locale.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TestServices.h"
#include "UiTest.h"
#include "formats/AllFormats.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace quillon::test {

namespace {

constexpr const char* kGerman = "de_DE.UTF-8";

// Puts the process in a locale as QApplication does for a user's, and back when it goes.
class LocaleSwitch {
 public:
  LocaleSwitch() : m_c_locale(std::setlocale(LC_ALL, nullptr)), m_qt_locale(QLocale()) {}
  ~LocaleSwitch() {
    std::setlocale(LC_ALL, m_c_locale.c_str());
    QLocale::setDefault(m_qt_locale);
  }
  LocaleSwitch(const LocaleSwitch&) = delete;
  LocaleSwitch& operator=(const LocaleSwitch&) = delete;
  bool german() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return std::setlocale(LC_ALL, kGerman) != nullptr;
  }
  void c() {
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
  }

 private:
  std::string m_c_locale;
  QLocale m_qt_locale;
};

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = read_file_bytes(entry.path().string());
  return files;
}

// Every sample input into every writer, into folder.
void convert_all(const std::vector<SampleInput>& inputs, const std::string& grid, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const SampleInput& input : inputs) {
    for (const std::string& writer : kAllWriters) {
      AllFormatsServices services(grid);
      RunHooks hooks;
      const std::string out = (folder / (input.format + "-to." + writer)).string();
      const RunSummary summary = convert_formats(services, hooks, input.path, input.format, out, writer);
      if (!summary.checks_passed) throw std::runtime_error("the run refused " + out);
    }
  }
}

// The field map through the main window into each of the window's writers, into folder: the
// layers taken as offered, the progress window closed with Done.
void convert_in_window(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  FormatRegistry formats;
  register_all_formats(formats);
  const std::string input = (folder / "field.asc").string();
  write_file_bytes(input, read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"));
  for (const char* to : {"asc", "dxf", "cdf", "shp", "geojson"}) {
    TestServices services;
    services.save_setting("CDFMAP", "Locations", "$CDF.MAP", QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP");
    services.save_setting("LNGSL", "Locations", "$LNGSL.DAT", QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT");
    for (int i = 0; i < 4; ++i)
      services.modal_handlers.push_back([](QDialog& shown) {
        if (auto* layers = dynamic_cast<LayerMatchingDialog*>(&shown)) QTest::mouseClick(layers->done_button, Qt::LeftButton);
        if (auto* progress = dynamic_cast<ProgressDialog*>(&shown)) QTest::mouseClick(progress->done_button, Qt::LeftButton);
        if (auto* question = shown.findChild<QPushButton*>("continue_button")) QTest::mouseClick(question, Qt::LeftButton);
      });
    MainWindow window(formats, services);
    window.show();
    window.input_format->setCurrentIndex(window.input_format->findText(QString::fromStdString(formats.by_short_name("asc")->list_text)));
    window.output_format->setCurrentIndex(window.output_format->findText(QString::fromStdString(formats.by_short_name(to)->list_text)));
    window.input_file->setText(QString::fromStdString(input));
    window.output_file->setText(QString::fromStdString((folder / (std::string("window.") + to)).string()));
    QTest::mouseClick(window.apply_button, Qt::LeftButton);
    if (!services.messages.empty()) throw std::runtime_error(services.messages.front().text);
  }
}

}  // namespace

class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void germanLocaleWritesTheBytesOfTheCLocale() {
    LocaleSwitch locale;
    if (!locale.german()) QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup generates it)");
    // The locale really changes number text, in C and in Qt, so the comparison below can fail.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    QCOMPARE(QString(text), QString("1,5"));
    QCOMPARE(std::strtod("2,25", nullptr), 2.25);
    QCOMPARE(QLocale().toString(1.5), QString("1,5"));

    // A GeoPackage holds the time it was written: GDAL takes a fixed one from OGR_CURRENT_DATE.
    qputenv("OGR_CURRENT_DATE", "2001-01-01T00:00:00Z");
    TempDir dir;
    TempDir samples;
    const std::string grid = write_grid_table(dir);
    locale.c();
    const std::vector<SampleInput> inputs = make_sample_inputs(samples);

    QVERIFY(locale.german());
    convert_all(inputs, grid, dir.path() / "german");
    locale.c();
    convert_all(inputs, grid, dir.path() / "c");

    const auto german = files_in(dir.path() / "german");
    const auto c = files_in(dir.path() / "c");
    QCOMPARE(german.size(), c.size());
    // A file per writer and input at least, with the side files of the Shapefile and CDF writers.
    QVERIFY(c.size() > inputs.size() * kAllWriters.size());
    for (const auto& [name, bytes] : c) {
      QVERIFY2(german.count(name) == 1, name.c_str());
      QVERIFY2(german.at(name) == bytes, name.c_str());
    }
    // The inputs hold fractional numbers, so a decimal comma would have shown.
    QVERIFY(c.at("asc-to.asc").find(".5") != std::string::npos);
    QVERIFY(c.at("dxf-to.dxf").find(".5") != std::string::npos);
  }

  void germanLocaleInTheWindowWritesTheBytesOfTheCLocale() {
    ConfigHome config;
    LocaleSwitch locale;
    if (!locale.german()) QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup generates it)");
    TempDir dir;
    convert_in_window(dir.path() / "german");
    locale.c();
    convert_in_window(dir.path() / "c");

    const auto german = files_in(dir.path() / "german");
    const auto c = files_in(dir.path() / "c");
    // The input, five outputs and the Shapefile's index and table.
    QCOMPARE(c.size(), std::size_t{8});
    QCOMPARE(german.size(), c.size());
    for (const auto& [name, bytes] : c) {
      QVERIFY2(german.count(name) == 1, name.c_str());
      QVERIFY2(bytes.size() > 100, name.c_str());
      QVERIFY2(german.at(name) == bytes, name.c_str());
    }
    QVERIFY(c.at("window.asc").find("503396.2") != std::string::npos);
  }
};

QUILLON_UI_TEST(LocaleTest)

}  // namespace quillon::test

#include "test_locale.moc"
