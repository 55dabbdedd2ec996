// DXF files we write must open without errors in GDAL (ogrinfo) and ezdxf (readfile and its
// auditor); DXF files GDAL and ezdxf write must read with the right entity counts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>

#include "formats/dxf/DxfTestSupport.h"
#include "formats/dxf/DxfWriter.h"

using namespace quillon;

namespace {

// What one shell command left behind; tests print the output when a check fails.
struct Outcome {
  // Stays -1 when the command could not be started, and is also -1 when it did not exit normally,
  // so comparing with 0 covers both cases.
  int status = -1;
  std::string output;  // stdout and stderr
};

// The command's exit status and everything it printed.
Outcome run(const std::string& command) {
  Outcome out;
  // The redirection folds stderr into the one pipe popen offers. The command passes through the
  // shell, so callers quote their paths with shell_word.
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  // The pipe is drained before pclose: pclose waits for the command, and a command blocked on a
  // full pipe would never end.
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code, so the code has to be extracted. A command
  // ended by a signal has none and gives -1.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Single quotes keep spaces and shell characters literal. The path itself must not contain a
// single quote.
std::string shell_word(const std::string& path) { return "'" + path + "'"; }

// Opens the file with ezdxf, audits it and prints one line per model space entity kind
// ("COUNT LINE 2"), then "ERROR ..." for each audit error; exit status 1 when there is one.
constexpr const char* kEzdxfCheck = R"PY(
import sys, collections, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
for kind, n in sorted(collections.Counter(e.dxftype() for e in doc.modelspace()).items()):
    print("COUNT", kind, n)
for e in auditor.errors:
    print("ERROR", e.code, e.message)
for f in auditor.fixes:
    print("FIX", f.code, f.message)
sys.exit(1 if auditor.has_errors else 0)
)PY";

// Picks the COUNT lines out of the check script's output and ignores the rest. No such line gives
// an empty map, as for an empty drawing.
std::map<std::string, int> ezdxf_counts(const std::string& output) {
  std::map<std::string, int> counts;
  std::size_t at = 0;
  while ((at = output.find("COUNT ", at)) != std::string::npos) {
    const std::size_t end = output.find('\n', at);
    const std::string line = output.substr(at + 6, end - at - 6);
    const std::size_t space = line.find(' ');
    counts[line.substr(0, space)] = std::stoi(line.substr(space + 1));
    at = end;
  }
  return counts;
}

void write_script(const std::string& path, const std::string& text) { test::write_file_bytes(path, text); }

using test::make_entity;

// One of each kind the writer writes, on layers named as other formats name them.
std::vector<Entity> every_kind() {
  // The counts expected in PeersOpenEveryKindWeWrite follow from this list, so the two must change
  // together.
  std::vector<Entity> es;
  es.push_back(make_entity(kind::Points, "WELLS", {{100, 200, 0}, {150.5, 250.25, 10}}));
  es.back().colour_index = 3;
  es.push_back(make_entity(kind::Lines, "ROADS", {{1, 1, 0}, {10, 5, 0}, {20, 0, 0}}));
  es.push_back(make_entity(kind::Polyline, "LEASE LINES", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
  es.back().closed = 1;
  es.back().colour_index = 7;
  es.push_back(make_entity(kind::Text, "TEXT", {{5, 6, 0}}));
  es.back().text = "Well A-1";
  es.back().text_size = 3;
  es.back().text_angle = 45;
  // The value the reader reports for ezdxf's MIDDLE_CENTER text in a test further down.
  es.back().justification = 0x21;
  es.push_back(make_entity(kind::Circle, "WELLS", {{1, 2, 0}}));
  es.back().radius = 4;
  es.push_back(make_entity(kind::Arc, "ARCS", {{3, 4, 0}}));
  es.back().radius = 2;
  es.back().start_angle = 30;
  es.back().end_angle = 120;
  // A kind the writer has no DXF entity for; it must leave nothing in the file, and no count
  // includes it.
  es.push_back(make_entity(5, "UNUSED KIND", {{7, 7, 0}}));
  return es;
}

// Writes files for the peers to open and reads files the peers made. Each test has its own
// directory and its own copy of the check script.
class DxfInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    script = dir.file("check_ezdxf.py");
    write_script(script, kEzdxfCheck);
    // Both tools are tried before the test body. A failed assertion in SetUp skips that body, so a
    // missing tool is reported as such and not as a bad DXF file.
    const Outcome have = run(std::string(QUILLON_PYTHON) + " -c 'import ezdxf'");
    ASSERT_EQ(have.status, 0) << "ezdxf for " << QUILLON_PYTHON << " is missing: " << have.output;
    ASSERT_EQ(run("ogrinfo --version").status, 0) << "ogrinfo (gdal-bin) is missing";
  }

  // The file name is set before the first entity, and finish() runs before the path is returned,
  // because the peers then read the file from disk.
  std::string write(const std::string& name, std::vector<Entity> entities) {
    const std::string path = dir.file(name);
    DxfWriter writer;
    writer.set_filename(path);
    for (auto& e : entities) writer.write(e);
    writer.finish();
    return path;
  }

  // Checks that ezdxf and GDAL open the file without errors; returns ezdxf's counts.
  std::map<std::string, int> peers_open(const std::string& path) {
    const Outcome ez = run(std::string(QUILLON_PYTHON) + " " + shell_word(script) + " " + shell_word(path));
    // EXPECT is used throughout because ASSERT works only in functions that return nothing; it
    // also lets GDAL run after ezdxf has complained. The script exits with 1 on any audit error.
    EXPECT_EQ(ez.status, 0) << ez.output;
    EXPECT_EQ(ez.output.find("Traceback"), std::string::npos) << ez.output;
    last_ezdxf = ez.output;
    const Outcome gdal = run("ogrinfo -ro -al -so " + shell_word(path));
    EXPECT_EQ(gdal.status, 0) << gdal.output;
    // GDAL can print a complaint and still exit with 0, so the text is searched as well as the
    // status.
    EXPECT_EQ(gdal.output.find("ERROR"), std::string::npos) << gdal.output;
    EXPECT_EQ(gdal.output.find("Warning"), std::string::npos) << gdal.output;
    last_gdal = gdal.output;
    return ezdxf_counts(ez.output);
  }

  // Reads a file another program wrote (it ends lines in LF: the services repair it in place).
  KindCounts our_counts(const std::string& path) {
    return test::count_kinds(test::read_entities(path, services));
  }

  test::TempDir dir;
  test::DxfServices services;
  std::string script;
  // Full output from the latest peers_open call, for checks that go beyond the counts.
  std::string last_gdal;
  std::string last_ezdxf;
};

}  // namespace

TEST_F(DxfInterop, PeersOpenEveryKindWeWrite) {
  const auto counts = peers_open(write("kinds.dxf", every_kind()));
  // The Lines entity has three vertices and becomes two LINE entities; the two-vertex Points
  // entity becomes two POINTs. The square stays one POLYLINE.
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {"ARC", 1}, {"CIRCLE", 1}, {"LINE", 2}, {"POINT", 2}, {"POLYLINE", 1}, {"TEXT", 1}}));
  // GDAL's total agrees with the counts above: 1 + 1 + 2 + 2 + 1 + 1 = 8.
  EXPECT_NE(last_gdal.find("Feature Count: 8"), std::string::npos) << last_gdal;
}

TEST_F(DxfInterop, PeersOpenTheEmptyDrawing) {
  // A file with no entities still has to pass both peers' checks, and ezdxf finds nothing in its
  // model space.
  EXPECT_TRUE(peers_open(write("empty.dxf", {})).empty());
}

TEST_F(DxfInterop, PeersOpenManyLayersAndOddNames) {
  std::vector<Entity> es;
  for (int i = 0; i < 300; ++i) es.push_back(make_entity(kind::Points, "L" + std::to_string(i), {{1.0 * i, 2, 0}}));
  // An empty layer name, a named line style, very large and very small coordinates and an empty
  // text: values that could upset a strict reader.
  es.push_back(make_entity(kind::Polyline, "", {{0, 0, 0}, {1, 1, 0}}));
  es.back().line_style = "DASHED";
  es.push_back(make_entity(kind::Text, "WELLS", {{1e20, -1e-5, 0.1}}));
  es.back().text = "";
  const auto counts = peers_open(write("layers.dxf", es));
  // Only the points are counted here; the odd entities are covered by the error checks inside
  // peers_open. A missing POINT key makes at() throw, which also fails the test.
  EXPECT_EQ(counts.at("POINT"), 300);
}

TEST_F(DxfInterop, WeReadWhatGdalWrites) {
  // GDAL's DXF driver takes the layer of each feature from its Layer property.
  const std::string geojson = dir.write("in.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Layer":"WELLS"},"geometry":{"type":"Point","coordinates":[1,2]}},
{"type":"Feature","properties":{"Layer":"WELLS"},"geometry":{"type":"Point","coordinates":[3,4]}},
{"type":"Feature","properties":{"Layer":"ROADS"},"geometry":{"type":"LineString","coordinates":[[0,0],[5,5],[10,0]]}},
{"type":"Feature","properties":{"Layer":"ROADS"},"geometry":{"type":"MultiLineString","coordinates":[[[0,1],[2,3]],[[4,5],[6,7]]]}},
{"type":"Feature","properties":{"Layer":"LEASES"},"geometry":{"type":"Polygon","coordinates":[[[0,0],[4,0],[4,4],[0,4],[0,0]]]}}
]})");
  const std::string out = dir.file("gdal.dxf");
  const Outcome made = run("ogr2ogr -f DXF " + shell_word(out) + " " + shell_word(geojson));
  ASSERT_EQ(made.status, 0) << made.output;
  DxfReader reader(services);
  reader.set_filename(out);
  // Layer 0 comes first, then the others in the order in which the features mention them.
  EXPECT_EQ(reader.layers().items(), (std::vector<std::string>{"0", "WELLS", "ROADS", "LEASES"}));
  const auto entities = test::read_entities(reader);
  const KindCounts counts = test::count_kinds(entities);
  // Points as POINT, lines as LWPOLYLINE (a multi-line as two), the polygon as a HATCH we skip.
  EXPECT_EQ(counts[kind::Points], 2);
  // One from the LineString and two from the MultiLineString.
  EXPECT_EQ(counts[kind::Polyline], 3);
  EXPECT_EQ(counts[kind::Lines] + counts[kind::Text] + counts[kind::Circle] + counts[kind::Arc], 0);
  // Guards the indexing below. Two points and three polylines make five, so in file order entity 2
  // is the first ROADS line.
  ASSERT_EQ(entities.size(), 5u);
  EXPECT_EQ(entities[2].layer, "ROADS");
  EXPECT_EQ(entities[2].x, (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(entities[2].y, (std::vector<double>{0, 5, 0}));
}

TEST_F(DxfInterop, WeReadWhatEzdxfWritesInR12AndR2000) {
  // One script serves both versions. LWPOLYLINE, ELLIPSE and SPLINE do not exist in R12, so they
  // are added only for the newer version.
  const std::string generator = dir.write("make.py", R"PY(
import sys, ezdxf
version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
doc.layers.add("WELLS", color=3)
blk = doc.blocks.new("WELL")
blk.add_circle((0, 0), 1)
blk.add_line((0, 0), (1, 1))
msp = doc.modelspace()
msp.add_line((0, 0, 0), (10, 5, 0), dxfattribs={"layer": "ROADS", "color": 3})
msp.add_circle((1, 2), 4, dxfattribs={"layer": "WELLS", "thickness": 10})
msp.add_arc((3, 4), 2, 30, 120)
msp.add_text("Well A", dxfattribs={"height": 2.5, "color": 5}).set_placement((5, 6), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)
msp.add_point((7, 8))
msp.add_polyline2d([(0, 0), (1, 1), (2, 0)], close=True)
msp.add_blockref("WELL", (100, 200))
if version != "R12":
    msp.add_lwpolyline([(0, 0), (1, 1), (2, 0), (3, 3)], close=True)
    msp.add_ellipse((0, 0), major_axis=(2, 0), ratio=0.5)
    msp.add_open_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
doc.saveas(path)
)PY");
  for (const char* version : {"R12", "R2000"}) {
    SCOPED_TRACE(version);
    const std::string path = dir.file(std::string("ezdxf_") + version + ".dxf");
    const Outcome made = run(std::string(QUILLON_PYTHON) + " " + shell_word(generator) + " " + version + " " + shell_word(path));
    ASSERT_EQ(made.status, 0) << made.output;
    const auto entities = test::read_entities(path, services);
    const KindCounts counts = test::count_kinds(entities);
    const bool r12 = std::string(version) == "R12";
    EXPECT_EQ(counts[kind::Points], 2);  // POINT and INSERT; the block's entities are not model space
    EXPECT_EQ(counts[kind::Lines], 1);
    // The R2000 file also has an ELLIPSE, which raises none of the counts checked here.
    EXPECT_EQ(counts[kind::Polyline], r12 ? 1 : 3);  // POLYLINE, and LWPOLYLINE and SPLINE
    EXPECT_EQ(counts[kind::Text], 1);
    EXPECT_EQ(counts[kind::Circle], 1);
    EXPECT_EQ(counts[kind::Arc], 1);
    for (const auto& e : entities) {
      if (e.kind == kind::Text) {
        EXPECT_EQ(e.text, "Well A");
        EXPECT_EQ(e.text_just, 0x21);
        // The position is the point handed to set_placement, which for centred text is the
        // alignment point and not the lower left corner.
        EXPECT_EQ(e.x, std::vector<double>{5});
        EXPECT_EQ(e.y, std::vector<double>{6});
        EXPECT_EQ(e.colour, 5);
      }
      if (e.kind == kind::Circle) {
        EXPECT_EQ(e.x.size(), 1u);
        // The circle was given a thickness of 10, which must not be mistaken for its radius of 4.
        EXPECT_EQ(e.rad, 4.0f);
      }
      // Three vertices pick out the POLYLINE. Closing is reported by the flag and not by repeating
      // the first vertex, which would make four.
      if (e.kind == kind::Polyline && e.x.size() == 3) {
        EXPECT_EQ(e.closed, 1);
      }
      // The LWPOLYLINE and the spline may both have four vertices; the closed flag singles out the
      // LWPOLYLINE, as the spline is open.
      if (e.kind == kind::Polyline && e.x.size() == 4 && e.closed == 1) {
        EXPECT_EQ(e.x, (std::vector<double>{0, 1, 2, 3}));
      }
    }
  }
}

// The colour of every index 1 to 255 as we read it equals the pen colour GDAL gives the same line.
TEST_F(DxfInterop, EveryColourIndexHasGdalsRgb) {
  // One line per index, drawn in index order, so position in the file identifies the colour.
  const std::string generator = dir.write("colours.py", R"PY(
import sys, ezdxf
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(1, 256):
    msp.add_line((i, 0), (i, 1), dxfattribs={"color": i})
doc.saveas(sys.argv[1])
)PY");
  const std::string path = dir.file("colours.dxf");
  const Outcome made = run(std::string(QUILLON_PYTHON) + " " + shell_word(generator) + " " + shell_word(path));
  ASSERT_EQ(made.status, 0) << made.output;
  const Outcome info = run("ogrinfo -ro -al " + shell_word(path));
  ASSERT_EQ(info.status, 0) << info.output;
  std::vector<std::int32_t> gdal;  // in file order, one a line
  // The marker is seven characters long: the six hex digits follow it, and the loop steps over it
  // before searching again.
  for (std::size_t at = 0; (at = info.output.find("PEN(c:#", at)) != std::string::npos; at += 7) {
    const std::string hex = info.output.substr(at + 7, 6);
    const auto byte = [&hex](int i) { return std::stoi(hex.substr(static_cast<std::size_t>(2 * i), 2), nullptr, 16); };
    // Red goes in the lowest byte: FF0000 becomes 255 and 0000FF becomes 16711680. This is the
    // layout the reader's rgb is compared in.
    gdal.push_back(byte(0) + 256 * byte(1) + 65536 * byte(2));
  }
  const auto ours = test::read_entities(path, services);
  // Both lists must be complete before they are compared by position; a single missing line would
  // shift every later colour.
  ASSERT_EQ(gdal.size(), 255u);
  ASSERT_EQ(ours.size(), 255u);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // Indexes start at 1 and positions at 0.
    EXPECT_EQ(ours[i].colour, static_cast<int>(i + 1));
    EXPECT_EQ(ours[i].rgb, gdal[i]) << "colour " << i + 1;
  }
  EXPECT_EQ(ours[6].rgb, 0);  // 7 is black
}

TEST_F(DxfInterop, PeersSeeOurClosedPolylinesClosed) {
  auto square = make_entity(kind::Polyline, "LEASES", {{1, 1, 0}, {5, 1, 0}, {5, 5, 0}, {1, 5, 0}});
  // Elsewhere the flag is 1; any other nonzero value such as 255 should be written as closed too.
  square.closed = 255;
  auto open_line = make_entity(kind::Polyline, "ROADS", {{1, 1, 0}, {5, 1, 0}, {5, 5, 0}});
  const std::string path = write("closed.dxf", {square, open_line});
  peers_open(path);
  const std::string check = dir.write("closed.py", R"PY(
import sys, ezdxf
for e in ezdxf.readfile(sys.argv[1]).modelspace().query("POLYLINE"):
    print(e.dxf.layer, e.is_closed)
)PY");
  const Outcome ez = run(std::string(QUILLON_PYTHON) + " " + shell_word(check) + " " + shell_word(path));
  ASSERT_EQ(ez.status, 0) << ez.output;
  // Model space keeps the order of writing, so the whole output can be compared at once.
  EXPECT_EQ(ez.output, "LEASES True\nROADS False\n");
  // GDAL closes the ring back to its first vertex.
  const Outcome gdal = run("ogrinfo -ro -al " + shell_word(path));
  EXPECT_NE(gdal.output.find("LINESTRING Z (1 1 0,5 1 0,5 5 0,1 5 0,1 1 0)"), std::string::npos) << gdal.output;
  // The open line ends at its third vertex, which shows that closing was not applied to both.
  EXPECT_NE(gdal.output.find("LINESTRING Z (1 1 0,5 1 0,5 5 0)\n"), std::string::npos) << gdal.output;
}

TEST_F(DxfInterop, LayerNamesOfOtherFormatsBecomeNamesEzdxfAccepts) {
  // A Shapefile's layer field may hold anything: a web address, a path, a formula.
  const std::vector<std::string> names = {"http://example.com/a?b=1", "C:\\maps\\north", "x<y>z", "a|b;c*d\"e`f=g"};
  std::vector<Entity> es;
  // All points share one position, so the layer name is the only thing that differs.
  for (const auto& name : names) es.push_back(make_entity(kind::Points, name, {{1, 2, 0}}));
  const std::string path = write("names.dxf", es);
  peers_open(path);
  const std::string check = dir.write("names.py", R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(sorted(layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")))
)PY");
  const Outcome ez = run(std::string(QUILLON_PYTHON) + " " + shell_word(check) + " " + shell_word(path));
  ASSERT_EQ(ez.status, 0) << ez.output;
  // Each character that is not allowed turns into one underscore, so lengths are kept: in the
  // path, the colon and the backslash after it give two. Dots stay. Python sorts capitals before
  // small letters, which puts the path first.
  EXPECT_EQ(ez.output, "['C__maps_north', 'a_b_c_d_e_f_g', 'http___example.com_a_b_1', 'x_y_z']\n");
}
