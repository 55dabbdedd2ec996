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
#include "ui/frmLayers.h"
#include "ui/frmMain.h"
#include "ui/frmProgress.h"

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
  bool German() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return std::setlocale(LC_ALL, kGerman) != nullptr;
  }
  void C() {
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
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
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
      const RunSummary summary = ConvertFormats(services, hooks, input.path, input.format, out, writer);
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
  WriteFileBytes(input, ReadFileBytes(QUILLON_SOURCE_DIR "/examples/field.asc"));
  for (const char* to : {"asc", "dxf", "cdf", "shp"}) {
    TestServices services;
    services.SaveSetting("CDFMAP", "Locations", "$CDF.MAP", QUILLON_SOURCE_DIR "/examples/tables/$CDF.MAP");
    services.SaveSetting("LNGSL", "Locations", "$LNGSL.DAT", QUILLON_SOURCE_DIR "/examples/tables/$LNGSL.DAT");
    for (int i = 0; i < 4; ++i)
      services.modal_handlers.push_back([](QDialog& shown) {
        if (auto* layers = dynamic_cast<frmLayers*>(&shown)) QTest::mouseClick(layers->cmdDone, Qt::LeftButton);
        if (auto* progress = dynamic_cast<frmProgress*>(&shown)) QTest::mouseClick(progress->cmdDone, Qt::LeftButton);
      });
    frmMain window(formats, services);
    window.show();
    window.InFormat->setCurrentIndex(window.InFormat->findText(QString::fromStdString(formats.ByShortName("asc")->list_text)));
    window.OutFormat->setCurrentIndex(window.OutFormat->findText(QString::fromStdString(formats.ByShortName(to)->list_text)));
    window.Infile->setText(QString::fromStdString(input));
    window.OutFile->setText(QString::fromStdString((folder / (std::string("window.") + to)).string()));
    QTest::mouseClick(window.cmdApply, Qt::LeftButton);
    if (!services.messages.empty()) throw std::runtime_error(services.messages.front().text);
  }
}

}  // namespace

class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void germanLocaleWritesTheBytesOfTheCLocale() {
    LocaleSwitch locale;
    if (!locale.German()) QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup generates it)");
    // The locale really changes number text, in C and in Qt, so the comparison below can fail.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    QCOMPARE(QString(text), QString("1,5"));
    QCOMPARE(std::strtod("2,25", nullptr), 2.25);
    QCOMPARE(QLocale().toString(1.5), QString("1,5"));

    TempDir dir;
    TempDir samples;
    const std::string grid = WriteGridTable(dir);
    locale.C();
    const std::vector<SampleInput> inputs = MakeSampleInputs(samples);

    QVERIFY(locale.German());
    convert_all(inputs, grid, dir.path() / "german");
    locale.C();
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
    if (!locale.German()) QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup generates it)");
    TempDir dir;
    convert_in_window(dir.path() / "german");
    locale.C();
    convert_in_window(dir.path() / "c");

    const auto german = files_in(dir.path() / "german");
    const auto c = files_in(dir.path() / "c");
    // The input, four outputs and the Shapefile's index and table.
    QCOMPARE(c.size(), std::size_t{7});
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
