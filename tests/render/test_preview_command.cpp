// quillon-cli preview run in-process over the real formats: every corpus file (or fixture) gives
// a picture, the summary says where the extents came from, and bad requests are usage errors.
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <sstream>

#include "RenderTest.h"
#include "cli/CommandLine.h"
#include "cli/PreviewCommand.h"
#include "formats/register_all.h"
#include "support/TestSupport.h"

namespace quillon::test {

namespace {

struct CliResult {
  int code;
  std::string out, err;
};

// Runs the command line within the test process and captures both streams. Each run gets a fresh
// registry and a configuration path inside the test's own temporary directory, so neither an
// earlier run nor the user's settings affect it.
CliResult run_cli(const QTemporaryDir& dir, std::vector<std::string> args) {
  FormatRegistry registry;
  register_all_formats(registry);
  std::ostringstream out, err;
  // Never set here, so no run is cancelled.
  std::atomic<bool> cancel{false};
  const cli::CliContext context{out, err, false, cancel, dir.filePath("config").toStdString()};
  args.insert(args.begin(), "quillon-cli");
  std::vector<const char*> argv;
  // The pointers refer to the strings in args, so args must not change from here on; the program
  // name was put in front beforehand for that reason.
  for (const auto& a : args) argv.push_back(a.c_str());
  const int code = cli::run_command_line(static_cast<int>(argv.size()), argv.data(), registry, context);
  return {code, out.str(), err.str()};
}

// The maps preview is tried on: the corpus when there is one, else the fixtures.
QStringList input_files() {
  QString folder = QUILLON_TEST_CORPUS_DIR;
  if (!QDir(folder).exists()) folder = QUILLON_FIXTURES_DIR;
  QStringList files;
  QDirIterator it(folder, {"*.dxf", "*.asc", "*.cdf", "*.mol", "*.shp", "*.DXF", "*.ASC", "*.CDF", "*.MOL", "*.SHP"},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // A directory is listed in no fixed order; sorting keeps the test rows the same from run to run.
  files.sort();
  return files;
}

// Two crossing lines and a text at their crossing, each in a colour of its own. Together they span
// x 100 to 300 and y 200 to 400, the numbers the summary is checked against.
const std::string kAscii = cr_lf({"METAFILE,TEST,M,25000,0,0", "LINE, , , , ,RED", "XY,100,200", "XY,300,400",
                                  "LINE, , , , ,BLUE", "XY,100,400", "XY,300,200",
                                  "TEXT, 'A',200,300,10,,0,CC,,GREEN"});

}  // namespace

class PreviewCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void every_input_gives_a_picture_data() {
    QTest::addColumn<QString>("input");
    const QStringList files = input_files();
    // Fails when no map is found, instead of leaving the test without rows.
    QVERIFY(!files.isEmpty());
    // Rows are named by the path below the source folder, which keeps them readable and the same
    // on every machine.
    for (const QString& f : files) QTest::newRow(qPrintable(QDir(QUILLON_SOURCE_DIR).relativeFilePath(f))) << f;
  }
  void every_input_gives_a_picture() {
    QFETCH(QString, input);
    QTemporaryDir dir;
    const std::string out = dir.filePath("map.png").toStdString();
    // Tables an input names are found beside it, as a user keeps them.
    const std::string folder = QFileInfo(input).absolutePath().toStdString();
    std::vector<std::string> args{"preview", input.toStdString(), out, "--size", "640x480", "--legend", "-q"};
    // An option is passed only when its table exists. The character after the dollar sign tells
    // the two apart: C for the first, L for the second.
    for (const char* table : {"$CDF.MAP", "$LNGSL.DAT"})
      if (QFile::exists(QString::fromStdString(folder + "/" + table)))
        args.insert(args.end(), {table[1] == 'C' ? "--cdf-map" : "--lngsl", folder + "/" + table});
    const CliResult r = run_cli(dir, args);
    // A Shapefile kept without its index (one sample is) cannot be read: a clear error, no picture.
    const QFileInfo info(input);
    // Only the last suffix is taken off, so "a.b.shp" looks for "a.b.shx".
    const QString stem = info.absolutePath() + "/" + info.completeBaseName();
    // The index is looked for in both spellings, as file names may be case sensitive.
    if (info.suffix().compare("shp", Qt::CaseInsensitive) == 0 && !QFile::exists(stem + ".shx") &&
        !QFile::exists(stem + ".SHX")) {
      // Code 1 is a failed conversion; code 2 is kept for usage errors.
      QCOMPARE(r.code, 1);
      QVERIFY2(r.err.find(".shx (error 53)") != std::string::npos, r.err.c_str());
      return;
    }
    QVERIFY2(r.code == 0, r.err.c_str());
    const QImage image(QString::fromStdString(out));
    QCOMPARE(image.size(), QSize(640, 480));
  }

  void summary_names_the_extents_and_what_was_drawn() {
    QTemporaryDir dir;
    const std::string in = dir.filePath("map.asc").toStdString();
    write_file_bytes(in, kAscii);
    const CliResult r = run_cli(dir, {"preview", in, dir.filePath("map.svg").toStdString(), "--json", "--size", "300x200"});
    QVERIFY2(r.code == 0, r.err.c_str());
    const QString json = QString::fromStdString(r.out);
    // The JSON is compared as text, so the order of its keys and its spacing are part of what is
    // checked.
    QVERIFY2(json.contains("\"picture\": \"svg\", \"size\": {\"width\": 300, \"height\": 200}"), r.out.c_str());
    QVERIFY2(json.contains("\"drawn\": 3, \"hidden\": 0"), r.out.c_str());
    QVERIFY2(json.contains("\"extents\": {\"minx\": 100, \"miny\": 200, \"maxx\": 300, \"maxy\": 400}"), r.out.c_str());
    // This map states no extents, so they have to be measured from what it contains.
    QVERIFY2(json.contains("\"extents_from\": \"entities\""), r.out.c_str());
    // The layers are named after the colours and come in the order they are met in the file.
    QVERIFY2(json.contains("\"layers\": [\"RED\", \"BLUE\", \"GREEN\"]"), r.out.c_str());
  }

  void a_dxf_header_gives_the_extents() {
    QTemporaryDir dir;
    const std::string in = dir.filePath("map.dxf").toStdString();
    // The header states 100 by 25 units while the only line covers 0 to 10 both ways, so the
    // result shows which of the two was used.
    write_file_bytes(in, cr_lf({"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", " 10", "-50", " 20", "0", "  9",
                                "$EXTMAX", " 10", "50", " 20", "25", "  0", "ENDSEC", "  0", "SECTION", "  2",
                                "ENTITIES", "  0", "LINE", "  8", "0", " 10", "0", " 20", "0", " 11", "10", " 21",
                                "10", "  0", "ENDSEC", "  0", "EOF"}));
    const CliResult r = run_cli(dir, {"preview", in, dir.filePath("map.png").toStdString(), "--json"});
    QVERIFY2(r.code == 0, r.err.c_str());
    QVERIFY2(QString::fromStdString(r.out).contains("\"extents\": {\"minx\": -50, \"miny\": 0, \"maxx\": 50, \"maxy\": 25}, "
                                                    "\"extents_from\": \"header\""),
             r.out.c_str());
  }

  void only_the_layers_asked_for() {
    QTemporaryDir dir;
    const std::string in = dir.filePath("map.asc").toStdString();
    write_file_bytes(in, kAscii);
    const std::string out = dir.filePath("map.png").toStdString();
    const CliResult r = run_cli(dir, {"preview", in, out, "--layers", "BLUE,GREEN", "--background", "LIGHTYELLOW"});
    QVERIFY2(r.code == 0, r.err.c_str());
    // The blue line and the green text are drawn; the red line is the one counted as not shown.
    QVERIFY2(QString::fromStdString(r.out).contains("2 entities drawn"), r.out.c_str());
    QVERIFY2(QString::fromStdString(r.out).contains("1 on layers not shown"), r.out.c_str());
    const QImage image(QString::fromStdString(out));
    // A pixel in the margin, where only the background can be. Blue is 232 here, while the web
    // colour of that name has 224.
    QCOMPARE(image.pixel(2, 2) & 0xFFFFFF, qRgb(255, 255, 232) & 0xFFFFFF);
  }

  void bad_requests_are_usage_errors_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("size") << QStringList{"--size", "100"} << "map.png" << "--size";
    QTest::newRow("size too large") << QStringList{"--size", "20000x20000"} << "map.png" << "--size";
    QTest::newRow("background") << QStringList{"--background", "plaid"} << "map.png" << "--background";
    QTest::newRow("picture kind") << QStringList{} << "map.jpg" << ".png, .svg or .pdf";
    // An ASCII map named like a picture.
    QTest::newRow("over the input") << QStringList{"--from", "asc"} << "in.png" << "would replace its input";
  }
  void bad_requests_are_usage_errors() {
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const std::string in = dir.filePath(output == "in.png" ? "in.png" : "map.asc").toStdString();
    write_file_bytes(in, kAscii);
    std::vector<std::string> args{"preview", in, dir.filePath(output).toStdString()};
    for (const QString& o : options) args.push_back(o.toStdString());
    const CliResult r = run_cli(dir, args);
    QCOMPARE(r.code, 2);
    QVERIFY2(QString::fromStdString(r.err).contains(message), r.err.c_str());
    // Checked for every row, but it matters most where the output would have overwritten the
    // input.
    QCOMPARE(read_file_bytes(in), kAscii);  // the input is untouched
  }

  void a_missing_input_is_a_conversion_error() {
    QTemporaryDir dir;
    const std::string out = dir.filePath("map.png").toStdString();
    const CliResult r = run_cli(dir, {"preview", dir.filePath("none.asc").toStdString(), out});
    QCOMPARE(r.code, 1);
    // A failed run must not leave an empty or partial picture behind.
    QVERIFY(!QFile::exists(QString::fromStdString(out)));
  }

  void sizes_and_colours_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QSize>("parsed");
    QTest::newRow("default") << "1600x1200" << QSize(1600, 1200);
    QTest::newRow("capital X") << "20X10" << QSize(20, 10);
    QTest::newRow("no height") << "20x" << QSize();
    QTest::newRow("zero") << "0x10" << QSize();
    QTest::newRow("signs") << "+20x10" << QSize();
    QTest::newRow("spaces") << "20 x 10" << QSize();
    // Each side has a plausible form, but the product is 100 million pixels, against about 1.9
    // million for the default.
    QTest::newRow("too many pixels") << "10000x10000" << QSize();
  }
  void sizes_and_colours() {
    QFETCH(QString, size);
    QFETCH(QSize, parsed);
    const std::optional<QSize> got = cli::detail::parse_picture_size(size.toStdString());
    // A refused size has no value, which becomes the invalid QSize() that the rows expect.
    QCOMPARE(got.value_or(QSize()), parsed);
    QCOMPARE(cli::detail::parse_background("salmon").value_or(QColor()), QColor(250, 128, 144));  // the palette's
    // Hexadecimal 10, 20 and 30 are 16, 32 and 48.
    QCOMPARE(cli::detail::parse_background("#102030").value_or(QColor()), QColor(16, 32, 48));
    QVERIFY(!cli::detail::parse_background("nocolour"));
  }
};

QUILLON_RENDER_TEST(PreviewCommandTest)

}  // namespace quillon::test

#include "test_preview_command.moc"
