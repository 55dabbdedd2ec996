/*
 * Generates map files in four formats from fixed random seeds, so equal arguments give equal
 * bytes. Each write method opens its own Output and Random and adds whole random features until
 * the bytes written reach the target, so a file ends a little above it. Walk supplies positions as
 * integer centimetres, and these become decimal text or doubles at the moment of output. Values
 * that depend on the whole content, namely the DXF extents and the Shapefile headers, are first
 * written as placeholders of the final size and then patched, after the loop and before close().
 */
#include "bench/InputGenerator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quillon::bench {

namespace detail {

// splitmix64: the same stream on every machine, so every run measures the same bytes.
class Random {
 public:
  // Each write method passes a different seed, so the content of one format does not depend on
  // whether the others were written.
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t next() {
    // The state moves on by this addition alone; the steps below scramble a copy. Unsigned
    // overflow wraps, and the sequence relies on that.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 <= value < n
  std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: between(20, 200) draws below(181), 0 to 180, and adds 20. hi must not
  // be less than lo.
  std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }

 private:
  std::uint64_t m_state;
};

// A file written through one large buffer.
class Output {
 public:
  // Binary mode keeps line ends as given, so that written() equals the offset in the file. An
  // existing file is emptied.
  explicit Output(const std::string& path) : m_path(path), m_file(std::fopen(path.c_str(), "wb")) {
    if (!m_file) throw std::runtime_error("cannot create " + path);
    // The extra 4096 bytes take the text that carries the buffer past kBuffer, so ordinary short
    // pieces cause no reallocation.
    m_buffer.reserve(kBuffer + 4096);
  }
  // Serves the case where an exception skips close(). Text still in m_buffer is then dropped,
  // because nothing is flushed here.
  ~Output() {
    if (m_file) std::fclose(m_file);
  }
  // A copy would share the FILE pointer and close it a second time.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends first and checks afterwards, so a piece of any length is accepted and the buffer may
  // pass kBuffer for a moment.
  void put(std::string_view text) {
    m_buffer.append(text);
    if (m_buffer.size() >= kBuffer) flush();
  }
  // Makes no size check; the next text put does the flushing.
  void put(char c) { m_buffer.push_back(c); }
  void bytes(const void* data, std::size_t size) { put(std::string_view(static_cast<const char*>(data), size)); }
  void line(std::string_view text) {
    put(text);
    put("\r\n");
  }
  // Counts buffered bytes too, so this is the offset the next byte will have in the file. The
  // writers use it for the size target and to note positions.
  std::uint64_t written() const { return m_flushed + m_buffer.size(); }

  // Overwrites bytes already flushed (headers whose counts are known at the end only).
  void patch(std::uint64_t offset, const void* data, std::size_t size) {
    // The bytes to replace may still be in the buffer, so everything goes to the file before the
    // seek.
    flush();
    std::fseek(m_file, static_cast<long>(offset), SEEK_SET);
    std::fwrite(data, 1, size, m_file);
    // Later flushes must append again. m_flushed stays as it is, since a patch replaces bytes and
    // adds none.
    std::fseek(m_file, 0, SEEK_END);
  }
  void close() {
    flush();
    if (std::fclose(m_file) != 0) throw std::runtime_error("cannot write " + m_path);
    m_file = nullptr;
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 20;
  void flush() {
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
      throw std::runtime_error("cannot write " + m_path);
    // What leaves the buffer is added here, so written() gives the same answer before and after a
    // flush.
    m_flushed += m_buffer.size();
    m_buffer.clear();
  }
  std::string m_path;
  std::FILE* m_file;
  std::string m_buffer;
  std::uint64_t m_flushed = 0;
};

// A coordinate in centimetres as text with two decimals: "500123.45".
std::string_view centimetres(std::int64_t cm, char (&buf)[32]) {
  // The result points into buf and has no terminator, so it is valid until buf is used again. A
  // value of 5 gives "0.05".
  char* p = buf;
  // The sign is written by hand because the division drops it for values under one metre: -5 / 100
  // is 0, yet the text must be "-0.05".
  if (cm < 0) {
    *p++ = '-';
    cm = -cm;
  }
  p = std::to_chars(p, buf + sizeof buf, cm / 100).ptr;
  *p++ = '.';
  *p++ = static_cast<char>('0' + (cm % 100) / 10);
  *p++ = static_cast<char>('0' + cm % 10);
  return {buf, static_cast<std::size_t>(p - buf)};
}

// The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out of
// room.
std::string integer(std::int64_t value) {
  char buf[24];
  return {buf, std::to_chars(buf, buf + sizeof buf, value).ptr};
}

// The features of the map, shared by every format so that the inputs look alike.
constexpr std::array<const char*, 20> kLayers = {
    "ROADS",     "RIVERS",   "WELLS",      "CONTOUR_10", "CONTOUR_50", "FAULTS",    "LEASES",
    "SEISMIC_2D", "SEISMIC_3D", "PIPELINES", "COASTLINE", "LAKES",     "TOWNS",     "GRID",
    "BOUNDARY",  "PLATFORMS", "LABELS",    "SHOTPOINTS", "CULTURE",   "BATHYMETRY"};
constexpr std::array<const char*, 18> kColourNames = {
    "BLACK", "BLUE", "DARKGRAY", "GREEN", "LIGHTGREEN", "LIGHTBLUE", "MAROON", "PURPLE", "BROWN",
    "LIGHTGRAY", "RED", "PINK", "YELLOW", "ORANGE", "SALMON", "VIOLET", "LIGHTYELLOW", "WHITE"};
// Entity codes of the CDF tables, one per layer.
std::string cdf_code(std::size_t layer) {
  // Seven digits and the terminator fill the buffer exactly. Layer 3 gives 121 and 1039, so
  // "1211039"; write_tables() splits the code again after the third digit.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03zu%04zu", 100 + layer * 7, 1000 + layer * 13);
  return buf;
}
std::string layer_description(std::size_t layer) { return std::string(kLayers[layer]) + " features"; }

// A random walk across a 200 km square of UTM coordinates, in centimetres.
struct Walk {
  // Parallel arrays: e[i] and n[i] are one vertex. make() replaces the previous walk and can reuse
  // its storage.
  std::vector<std::int64_t> e, n;
  void make(Random& rnd, int vertices) {
    e.resize(static_cast<std::size_t>(vertices));
    n.resize(static_cast<std::size_t>(vertices));
    // Starts between 400,000 and 600,000 m east and 5,900,000 and 6,100,000 m north. The easting
    // is drawn first; changing the order of draws changes every file.
    std::int64_t x = rnd.between(40000000, 60000000), y = rnd.between(590000000, 610000000);
    for (std::size_t i = 0; i < e.size(); ++i) {
      e[i] = x;
      n[i] = y;
      // Up to 50 m each way per step. The longest walk asked for has 200 vertices, so 199 steps
      // carry it at most 9,950 m beyond the starting square on either axis.
      x += rnd.between(-5000, 5000);
      y += rnd.between(-5000, 5000);
    }
  }
};

// The box of every point written, in centimetres.
struct Bounds {
  // Inverted starting values, so the first point added replaces all four.
  std::int64_t min_e = INT64_MAX, min_n = INT64_MAX, max_e = INT64_MIN, max_n = INT64_MIN;
  void add(std::int64_t e, std::int64_t n) {
    min_e = std::min(min_e, e);
    min_n = std::min(min_n, n);
    max_e = std::max(max_e, e);
    max_n = std::max(max_n, n);
  }
  void add(const Walk& walk) {
    for (std::size_t i = 0; i < walk.e.size(); ++i) add(walk.e[i], walk.n[i]);
  }
};
// Room for any coordinate the walks reach, in centimetres with two decimals.
constexpr std::size_t kExtentWidth = 16;

// A DXF group is two lines, the code and then its value. Callers pass the code already padded to
// three characters.
void group(Output& out, std::string_view code, std::string_view value) {
  out.line(code);
  out.line(value);
}

// The entity name, layer and colour groups every entity starts with.
void entity_head(Output& out, std::string_view name, std::string_view layer, std::string_view colour) {
  // Group 62 gives the entity its own colour, which takes precedence over the one in the LAYER
  // table.
  group(out, "  0", name);
  group(out, "  8", layer);
  group(out, " 62", colour);
}

void dxf_point(Output& out, std::int64_t e, std::int64_t n, const char* x_code = " 10", const char* y_code = " 20",
               const char* z_code = " 30") {
  // One buffer serves both coordinates because group() copies the text to the output before the
  // next conversion overwrites it.
  char buf[32];
  group(out, x_code, centimetres(e, buf));
  group(out, y_code, centimetres(n, buf));
  group(out, z_code, "0.0");
}

}  // namespace detail

using namespace detail;

// Nothing is opened or created here. The folder must exist when a write method runs, or Output
// throws.
InputGenerator::InputGenerator(std::string folder, std::uint64_t bytes) : m_folder(std::move(folder)), m_bytes(bytes) {}

std::uint64_t InputGenerator::write_dxf() {
  Output out(path("map.dxf"));
  Random rnd(1);
  group(out, "  0", "SECTION");
  group(out, "  2", "HEADER");
  group(out, "  9", "$ACADVER");
  // AC1009 is the R12 mark. That version has no LWPOLYLINE, so polylines are written below as
  // POLYLINE, VERTEX and SEQEND.
  group(out, "  1", "AC1009");
  // The drawing's extents, as AutoCAD writes them: blanks now, the values once every entity is out.
  std::uint64_t extent_at[2][2];
  for (int m = 0; m < 2; ++m) {
    group(out, "  9", m == 0 ? "$EXTMIN" : "$EXTMAX");
    for (int axis = 0; axis < 2; ++axis) {
      out.line(axis == 0 ? " 10" : " 20");
      // Noted after the code line and before the value, so it is the offset of the first blank.
      extent_at[m][axis] = out.written();
      // Exactly as wide as the later value, so the patch leaves the line end and the following
      // groups in place.
      out.line(std::string(kExtentWidth, ' '));
    }
    group(out, " 30", "0.0");
  }
  group(out, "  0", "ENDSEC");
  group(out, "  0", "SECTION");
  group(out, "  2", "TABLES");
  group(out, "  0", "TABLE");
  group(out, "  2", "LAYER");
  group(out, " 70", integer(kLayers.size()));
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    group(out, "  0", "LAYER");
    group(out, "  2", kLayers[i]);
    group(out, " 70", "0");
    // Colours run from 1 to 7 and start again: layer 6 gets 7, layer 7 gets 1.
    group(out, " 62", integer(static_cast<std::int64_t>(i % 7 + 1)));
    group(out, "  6", "CONTINUOUS");
  }
  group(out, "  0", "ENDTAB");
  group(out, "  0", "ENDSEC");
  group(out, "  0", "SECTION");
  group(out, "  2", "ENTITIES");

  Walk walk;
  char buf[32];
  std::int64_t serial = 0;
  Bounds bounds;
  // Tested between entities, so the last one is complete; it and the closing groups go beyond
  // m_bytes.
  while (out.written() < m_bytes) {
    const std::string_view layer = kLayers[static_cast<std::size_t>(rnd.below(kLayers.size()))];
    // Leaves out 0 and 256, which mean BYBLOCK and BYLAYER in DXF rather than a colour.
    const std::string colour = integer(rnd.between(1, 255));
    // A polyline first: ogr2ogr gives a Shapefile the geometry type of the first feature it writes.
    const std::int64_t pick = serial == 0 ? 20 : rnd.below(100);
    ++serial;
    // Of 100 picks, 55 give polylines, 15 lines, 15 texts, 10 points and 5 circles.
    if (pick < 55) {
      walk.make(rnd, static_cast<int>(rnd.between(20, 200)));
      bounds.add(walk);
      entity_head(out, "POLYLINE", layer, colour);
      group(out, " 66", "1");
      // A POLYLINE's own point is a dummy, so 0,0 is not added to the bounds; it would stretch the
      // extents to the origin.
      dxf_point(out, 0, 0);
      // Flag 1 closes the polyline: picks 0 to 9, so 10 of the 55. The forced first pick of 20
      // gives an open one.
      group(out, " 70", pick < 10 ? "1" : "0");
      for (std::size_t i = 0; i < walk.e.size(); ++i) {
        group(out, "  0", "VERTEX");
        group(out, "  8", layer);
        dxf_point(out, walk.e[i], walk.n[i]);
      }
      group(out, "  0", "SEQEND");
      group(out, "  8", layer);
    } else if (pick < 70) {
      walk.make(rnd, 2);
      bounds.add(walk);
      entity_head(out, "LINE", layer, colour);
      dxf_point(out, walk.e[0], walk.n[0]);
      dxf_point(out, walk.e[1], walk.n[1], " 11", " 21", " 31");
    } else if (pick < 85) {
      walk.make(rnd, 1);
      bounds.add(walk);
      entity_head(out, "TEXT", layer, colour);
      dxf_point(out, walk.e[0], walk.n[0]);
      group(out, " 40", integer(rnd.between(5, 40)));
      // serial counts entities of every kind, so the well numbers are unique but have gaps.
      group(out, "  1", "Well " + integer(serial));
      group(out, " 50", integer(rnd.below(360)));
      // Picks 70 to 74 make centred text. Group 72 with value 1 needs the second point, here 5 m
      // to the east, as its alignment point.
      if (pick < 75) {
        group(out, " 72", "1");
        bounds.add(walk.e[0] + 500, walk.n[0]);
        dxf_point(out, walk.e[0] + 500, walk.n[0], " 11", " 21", " 31");
      }
    } else if (pick < 95) {
      walk.make(rnd, 1);
      bounds.add(walk);
      entity_head(out, "POINT", layer, colour);
      dxf_point(out, walk.e[0], walk.n[0]);
    } else {
      walk.make(rnd, 1);
      bounds.add(walk);
      entity_head(out, "CIRCLE", layer, colour);
      dxf_point(out, walk.e[0], walk.n[0]);
      const std::int64_t radius = rnd.between(1000, 500000);
      // Two opposite corners of the square around the circle are enough to widen the box on all
      // four sides.
      bounds.add(walk.e[0] - radius, walk.n[0] - radius);
      bounds.add(walk.e[0] + radius, walk.n[0] + radius);
      group(out, " 40", centimetres(radius, buf));
    }
  }
  group(out, "  0", "ENDSEC");
  group(out, "  0", "EOF");
  // Same index order as extent_at: minimum then maximum, easting then northing.
  const std::int64_t values[2][2] = {{bounds.min_e, bounds.min_n}, {bounds.max_e, bounds.max_n}};
  for (int m = 0; m < 2; ++m)
    for (int axis = 0; axis < 2; ++axis) {
      // Right-aligned in the blanks, as group codes are.
      const std::string_view text = centimetres(values[m][axis], buf);
      // A text of nine characters such as 400123.45 gets seven blanks. It must not be longer than
      // kExtentWidth, since the subtraction is unsigned.
      std::string field(kExtentWidth - text.size(), ' ');
      field += text;
      out.patch(extent_at[m][axis], field.data(), field.size());
    }
  const std::uint64_t size = out.written();
  out.close();
  return size;
}

namespace detail {

// Shifting an unsigned copy gives the same bytes on any machine: 1000 is 0x3E8 and becomes E8 03
// 00 00.
void put_le32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
// Highest byte first: 9994 is 0x270A and becomes 00 00 27 0A. A Shapefile mixes both byte orders,
// hence the two functions.
void put_be32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}
void put_double(std::uint8_t* p, double v) { std::memcpy(p, &v, 8); }  // the machines we run on are little-endian

// Shared by .shp and .shx. box is minimum x, minimum y, maximum x, maximum y; the Z and M ranges
// after it stay zero.
std::array<std::uint8_t, 100> shape_header(std::uint64_t bytes, const double (&box)[4]) {
  std::array<std::uint8_t, 100> h{};
  put_be32(h.data(), 9994);
  // The format counts length in 16-bit words, header included, so 100 bytes are stored as 50.
  put_be32(h.data() + 24, static_cast<std::int32_t>(bytes / 2));
  put_le32(h.data() + 28, 1000);
  put_le32(h.data() + 32, 3);
  for (int i = 0; i < 4; ++i) put_double(h.data() + 36 + 8 * i, box[i]);
  return h;
}

struct DbfField {
  // At most ten characters: the name starts the descriptor, needs a zero after it, and the type
  // byte follows at offset 11.
  const char* name;
  std::uint8_t width;
};
constexpr std::array<DbfField, 3> kDbfFields = {{{"LAYER", 16}, {"NAME", 24}, {"CODE", 8}}};

std::vector<std::uint8_t> dbf_header(std::int32_t records) {
  // Starts at 1 for the deletion flag in front of each record: 1 + 16 + 24 + 8 = 49 bytes.
  std::size_t record_length = 1;
  for (const auto& f : kDbfFields) record_length += f.width;
  // 32 fixed bytes, 32 per field and the end mark: 129 with three fields. The record count does
  // not affect it, so the final header fits over the first.
  const std::size_t header_length = 32 + 32 * kDbfFields.size() + 1;
  std::vector<std::uint8_t> h(header_length, 0);
  h[0] = 0x03;
  h[1] = 126;  // last update 2026-12-18
  h[2] = 12;
  h[3] = 18;
  put_le32(h.data() + 4, records);
  h[8] = static_cast<std::uint8_t>(header_length);
  h[9] = static_cast<std::uint8_t>(header_length >> 8);
  h[10] = static_cast<std::uint8_t>(record_length);
  h[11] = static_cast<std::uint8_t>(record_length >> 8);
  for (std::size_t i = 0; i < kDbfFields.size(); ++i) {
    std::uint8_t* f = h.data() + 32 + 32 * i;
    std::memcpy(f, kDbfFields[i].name, std::strlen(kDbfFields[i].name));
    f[11] = 'C';
    f[16] = kDbfFields[i].width;
  }
  h[header_length - 1] = 0x0D;
  return h;
}

void dbf_text(Output& out, std::string_view value, std::size_t width) {
  // The cell keeps its width whatever the value: short text is padded with blanks, long text is
  // cut. Records must all have the length the header states.
  std::string cell(width, ' ');
  cell.replace(0, std::min(width, value.size()), value.substr(0, width));
  out.put(cell);
}

}  // namespace detail

std::uint64_t InputGenerator::write_shapefile() {
  Output shp(path("map.shp")), shx(path("map.shx")), dbf(path("map.dbf"));
  Random rnd(2);
  // Placeholder headers reserve the space; the lengths, box and record count are known after the
  // loop.
  const double no_box[4] = {0, 0, 0, 0};
  shp.bytes(shape_header(0, no_box).data(), 100);
  shx.bytes(shape_header(0, no_box).data(), 100);
  dbf.bytes(dbf_header(0).data(), dbf_header(0).size());

  double box[4] = {1e300, 1e300, -1e300, -1e300};
  Walk walk;
  std::vector<std::uint8_t> record;
  std::int32_t number = 0;
  while (shp.written() + shx.written() + dbf.written() < m_bytes) {
    walk.make(rnd, static_cast<int>(rnd.between(20, 200)));
    const int parts = rnd.below(10) == 0 ? 2 : 1;
    const auto points = static_cast<std::int32_t>(walk.e.size());
    // 44 bytes for type, box and the two counts, 4 per part and 16 per point: 20 points in one
    // part take 368 bytes. The 8-byte record header is not included.
    const std::size_t content = 44 + 4 * static_cast<std::size_t>(parts) + 16 * walk.e.size();
    record.assign(8 + content, 0);
    // Record numbers start at 1, so after the loop number is also the record count for the .dbf.
    put_be32(record.data(), ++number);
    put_be32(record.data() + 4, static_cast<std::int32_t>(content / 2));
    std::uint8_t* c = record.data() + 8;
    put_le32(c, 3);
    double rbox[4] = {1e300, 1e300, -1e300, -1e300};
    std::uint8_t* pts = c + 44 + 4 * parts;
    for (std::size_t i = 0; i < walk.e.size(); ++i) {
      const double x = static_cast<double>(walk.e[i]) / 100, y = static_cast<double>(walk.n[i]) / 100;
      rbox[0] = std::min(rbox[0], x);
      rbox[1] = std::min(rbox[1], y);
      rbox[2] = std::max(rbox[2], x);
      rbox[3] = std::max(rbox[3], y);
      put_double(pts + 16 * i, x);
      put_double(pts + 16 * i + 8, y);
    }
    for (int i = 0; i < 4; ++i) {
      put_double(c + 4 + 8 * i, rbox[i]);
      box[i] = i < 2 ? std::min(box[i], rbox[i]) : std::max(box[i], rbox[i]);
    }
    put_le32(c + 36, parts);
    put_le32(c + 40, points);
    put_le32(c + 44, 0);
    // The second part starts at the middle vertex: 21 points split into 10 and 11. With at least
    // 20 points, neither part gets fewer than 10.
    if (parts == 2) put_le32(c + 48, points / 2);

    std::uint8_t index[8];
    // Must be taken before the record is written, as it is the record's start in words. The first
    // record is at 100 / 2 = 50.
    put_be32(index, static_cast<std::int32_t>(shp.written() / 2));
    put_be32(index + 4, static_cast<std::int32_t>(content / 2));
    shx.bytes(index, 8);
    shp.bytes(record.data(), record.size());

    const std::size_t layer = static_cast<std::size_t>(rnd.below(kLayers.size()));
    // A blank flag marks a live record. Shapes and rows are matched by order, so exactly one row
    // is written per shape.
    dbf.put(' ');
    dbf_text(dbf, kLayers[layer], kDbfFields[0].width);
    dbf_text(dbf, "Line " + integer(number), kDbfFields[1].width);
    dbf_text(dbf, cdf_code(layer), kDbfFields[2].width);
  }
  dbf.put('\x1A');
  const auto shp_header = shape_header(shp.written(), box);
  const auto shx_header = shape_header(shx.written(), box);
  shp.patch(0, shp_header.data(), 100);
  shx.patch(0, shx_header.data(), 100);
  const auto dh = dbf_header(number);
  dbf.patch(0, dh.data(), dh.size());
  const std::uint64_t size = shp.written() + shx.written() + dbf.written();
  shp.close();
  shx.close();
  dbf.close();
  return size;
}

std::uint64_t InputGenerator::write_ascii() {
  Output out(path("map.asc"));
  Random rnd(3);
  out.line("METAFILE,map,,0,0,0");
  Walk walk;
  char bx[32], by[32];
  std::int64_t serial = 0;
  std::string text;
  while (out.written() < m_bytes) {
    const std::string_view colour = kColourNames[static_cast<std::size_t>(rnd.below(kColourNames.size()))];
    const std::int64_t pick = rnd.below(100);
    ++serial;
    // 55 of 100 picks give lines, 25 polygons and 20 texts.
    if (pick < 80) {
      walk.make(rnd, static_cast<int>(rnd.between(20, 200)));
      text = pick < 55 ? "LINE, , , , ," : "POLYGON, , , , ,";
      text += colour;
      out.line(text);
      for (std::size_t i = 0; i < walk.e.size(); ++i) {
        out.put("XY,");
        out.put(centimetres(walk.e[i], bx));
        out.put(',');
        out.line(centimetres(walk.n[i], by));
      }
    } else {
      walk.make(rnd, 1);
      text = "TEXT, 'Well ";
      text += integer(serial);
      text += "',";
      text += centimetres(walk.e[0], bx);
      text += ',';
      text += centimetres(walk.n[0], by);
      text += ',';
      // Each draw has its own statement, which fixes their order; two draws in one expression
      // could be evaluated either way round.
      text += integer(rnd.between(5, 40));
      text += ",,";
      text += integer(rnd.below(360));
      text += ",LB,,";
      text += colour;
      out.line(text);
    }
  }
  const std::uint64_t size = out.written();
  out.close();
  return size;
}

namespace detail {

void write_tables(const std::string& cdf_map, const std::string& lngsl) {
  Output codes(cdf_map), styles(lngsl);
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    // Fixed-length records without line ends, entry i of both tables describing layer i. The code
    // is split: "1211039" puts 121 at offset 2 and 1039 at offset 12.
    std::array<char, 67> c{};
    const std::string code = cdf_code(i), desc = layer_description(i);
    std::memcpy(c.data() + 2, code.data(), 3);
    std::memcpy(c.data() + 12, code.data() + 3, 4);
    std::memcpy(c.data() + 24, desc.data(), std::min<std::size_t>(desc.size(), 43));
    codes.bytes(c.data(), c.size());

    std::array<std::uint8_t, 126> s{};
    // Cut at 40 characters so that the description ends before the colour at offset 44.
    std::memcpy(s.data() + 4, desc.data(), std::min<std::size_t>(desc.size(), 40));
    const auto line_colour = static_cast<std::uint16_t>(i * 3 + 1), text_colour = static_cast<std::uint16_t>(i * 5 + 2);
    s[44] = static_cast<std::uint8_t>(line_colour);
    s[45] = static_cast<std::uint8_t>(line_colour >> 8);
    s[76] = static_cast<std::uint8_t>(text_colour);
    s[77] = static_cast<std::uint8_t>(text_colour >> 8);
    styles.bytes(s.data(), s.size());
  }
  codes.close();
  styles.close();
}

// A number right- or left-aligned in a field of width characters.
void cdf_field(std::string& line, std::string_view number, std::size_t width, bool right) {
  // The field takes exactly width characters, and longer text is cut, so later columns stay in
  // place. "6000000.00" in 15 gets five blanks.
  const std::size_t pad = width > number.size() ? width - number.size() : 0;
  if (right) line.append(pad, ' ');
  line.append(number.substr(0, width));
  if (!right) line.append(pad, ' ');
}

}  // namespace detail

std::uint64_t InputGenerator::write_cdf() {
  // The tables come on top of the requested size and are not part of the returned count.
  write_tables(path("$CDF.MAP"), path("$LNGSL.DAT"));
  Output out(path("map.cdf"));
  Random rnd(4);
  Walk walk;
  char bx[32], by[32];
  std::string line;
  std::int64_t serial = 0;
  while (out.written() < m_bytes) {
    const std::string code = cdf_code(static_cast<std::size_t>(rnd.below(kLayers.size())));
    const std::int64_t pick = rnd.below(100);
    ++serial;
    if (pick < 80) {
      walk.make(rnd, static_cast<int>(rnd.between(20, 200)));
      out.line("B" + code + (pick < 25 ? "1" : "0"));
      for (std::size_t i = 0; i < walk.e.size(); ++i) {
        line.clear();
        line += 'C';
        line += i == 0 ? 'U' : 'D';
        // Northing comes before easting here, the reverse of the other formats.
        cdf_field(line, centimetres(walk.n[i], by), 15, true);
        cdf_field(line, centimetres(walk.e[i], bx), 15, true);
        out.line(line);
      }
    } else {
      walk.make(rnd, 1);
      out.line("B" + code + "0");
      const std::string text = "Well " + integer(serial);
      line.clear();
      // The fields are fixed columns: 1 + 15 + 15 + 1 + 5 + 3 + 3 + 3 + 34 makes a line of 80
      // characters.
      line += 'D';
      cdf_field(line, centimetres(walk.n[0], by), 15, false);
      cdf_field(line, centimetres(walk.e[0], bx), 15, false);
      line += 'M';
      cdf_field(line, integer(rnd.between(5, 40)), 5, false);
      cdf_field(line, integer(rnd.below(360)), 3, false);
      line += "HLB";
      cdf_field(line, integer(static_cast<std::int64_t>(text.size())), 3, false);
      cdf_field(line, text, 34, false);
      out.line(line);
    }
  }
  const std::uint64_t size = out.written();
  out.close();
  return size;
}

}  // namespace quillon::bench
