// Real DXF files written by other programs: what our reader makes of each of them. The counts
// follow from the reader's rules (entities after the first ENTITIES line, nine kinds, ELLIPSE,
// 3DFACE and the rest skipped, INSERT as a point) and agree with ezdxf's model space counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "formats/dxf/DxfTestSupport.h"
#include "util/Error.h"

namespace fs = std::filesystem;
using namespace quillon;

namespace {

struct CorpusCase {
  const char* file;
  // points (POINT and INSERT), lines, polyline (POLYLINE, LWPOLYLINE, SPLINE), text, circle, arc
  std::array<int, 6> kinds;
  int vertices;
  std::vector<std::string> layers;
};

const std::string kCorpus = std::string(QUILLON_CORPUS_DIR) + "/dxf";

// Layers come from the LAYER table when it names any; else from the value of every group 8 (a
// coordinate or colour of 8 is a value, never a layer code).
const CorpusCase kCases[] = {
    {"dxfparser__polylines.dxf", {0, 0, 12, 0, 0, 0}, 316, {"LaserWeb", "MY3DLAYER"}},
    {"ezdxf__ASCII_R12.dxf", {1, 2, 0, 0, 0, 0}, 5, {"0", "\\U+039B\\U+0391\\U+0393\\U+0395\\U+03A1\xC4\xDC\xD6"}},
    {"ezdxf__POLI-ALL210_12.DXF", {0, 0, 30, 0, 0, 0}, 101, {"0", "T-2DPLINE-ALL"}},
    {"ezdxf__R12_with_trash_beyond_EOF.dxf", {0, 0, 0, 0, 1, 0}, 1, {"Layer_is_a_required_tag"}},
    {"ezdxf__cc_dxflib.dxf", {0, 0, 1, 0, 0, 0}, 5, {"0", "POLYLINE_001"}},
    {"ezdxf__forms.dxf", {0, 0, 33, 0, 5, 0}, 191, {"0", "FORMS"}},
    {"ezdxf__recover01.dxf", {0, 1441, 0, 63, 0, 0}, 2945, {"0"}},
    {"ezdxf__text_alignments.dxf", {0, 10, 0, 16, 32, 0}, 68, {"0", "Defpoints"}},
    {"ezdxf__usa.dxf", {0, 0, 59, 0, 0, 0}, 5650, {"0", "LAYER_1", "BORDERS"}},
};

}  // namespace

TEST(DxfCorpus, EveryFileReadsWithItsCounts) {
  std::map<std::string, const CorpusCase*> expected;
  for (const auto& c : kCases) expected[c.file] = &c;
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(test::existing_folder(kCorpus))) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "a corpus file without expected counts";
    ++seen;
    // A copy: these files end lines in LF only, and the answer Yes repairs the file it is given.
    test::TempDir dir;
    const std::string copy = dir.file(name);
    fs::copy_file(entry.path(), copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    test::DxfServices services;
    DxfReader reader(services);
    reader.set_filename(copy);
    const auto entities = test::read_entities(reader);
    const KindCounts counts = test::count_kinds(entities);
    const auto& c = *it->second;
    const std::array<int, 6> got = {static_cast<int>(counts[0]), static_cast<int>(counts[1]),
                                    static_cast<int>(counts[2]), static_cast<int>(counts[3]),
                                    static_cast<int>(counts[4]), static_cast<int>(counts[6])};
    EXPECT_EQ(got, c.kinds);
    EXPECT_EQ(counts[5] + counts[7], 0);
    int vertices = 0;
    for (const auto& e : entities) vertices += static_cast<int>(e.x.size());
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(reader.layers().items(), c.layers);
    EXPECT_TRUE(reader.at_end());
  }
  EXPECT_EQ(seen, static_cast<int>(std::size(kCases)));
}

TEST(DxfCorpus, CutOffCopiesStopWithAnErrorNamingFileAndLine) {
  // Each file cut inside an entity: the reader names the file and its last line.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    std::string bytes = test::read_file_bytes(kCorpus + "/" + c.file);
    std::string crlf;
    for (char ch : bytes) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // Cut right after the first entity name that the reader reads as an entity.
    std::size_t cut = std::string::npos;
    const std::size_t entities = crlf.find("\r\nENTITIES\r\n");
    ASSERT_NE(entities, std::string::npos);
    for (const char* name : {"\r\nLINE\r\n", "\r\nPOLYLINE\r\n", "\r\nLWPOLYLINE\r\n", "\r\nCIRCLE\r\n", "\r\nARC\r\n",
                             "\r\nINSERT\r\n", "\r\nTEXT\r\n"}) {
      const std::size_t at = crlf.find(name, entities);
      if (at != std::string::npos && at < cut) cut = at + std::string(name).size();
    }
    ASSERT_NE(cut, std::string::npos);
    test::TempDir dir;
    const std::string path = dir.write(c.file, crlf.substr(0, cut + 5));  // and part of a code line
    test::DxfServices services;
    DxfReader reader(services);
    reader.set_layered(false);
    reader.set_filename(path);
    try {
      test::read_entities(reader);
      FAIL() << "no error";
    } catch (const QuillonError& e) {
      EXPECT_EQ(e.number(), err::InputPastEndOfFile);
      EXPECT_EQ(e.where().file, path);
      EXPECT_GT(e.where().line, 0);
    }
  }
}
