/*
 * Writes entities as a Shapefile set of main file, index and attribute table. set_filename creates
 * the three files and fixes one shape type, and WriteEntity passes on only the entities that fit
 * it. For each shape, write_point or write_polyline appends one main record, one index entry and
 * one table row, which keeps the files in step by record number. The box and the file lengths grow
 * with the shapes, so the 100-byte headers are provisional until finish() or the next set_filename
 * writes them again.
 */
#include "formats/shp/ESRIOutFilt.h"

#include <cstdio>

#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr std::int32_t kFileCode = 9994;
constexpr std::int32_t kVersion = 1000;
constexpr std::int64_t kHeaderBytes = 100;
// A box starts inverted, with its minimum above its maximum, so the first vertex within these
// limits sets both ends and no "box is empty" flag is needed.
constexpr double kBoxStartMin = 999999999999;
constexpr double kBoxStartMax = -99999999999;

// The attribute table: four fields for every set, three more for point sets (text labels).
struct FieldDef {
  const char* name;
  std::int16_t width;
  bool points_only;
};
// The order must match write_attributes, which hands over its values by position: layer, code,
// colour number, colour name, then the three label values.
constexpr FieldDef kFields[] = {
    {"Desc", 48, false},     {"Code", 8, false},      {"ColorNum", 8, false}, {"ColorName", 16, false},
    {"Text", 40, true},      {"TextAngle", 3, true},  {"TextSize", 6, true},
};

void replace_file(detail::BinaryFile& file, const std::string& path) {
  if (FileExists(path)) std::remove(path.c_str());
  file.Create(path);
}

}  // namespace

ESRIOutFilt::~ESRIOutFilt() {
  try {
    finish();
  } catch (...) {
  }
}

void ESRIOutFilt::reset_box() {
  m_xmin = m_ymin = kBoxStartMin;
  m_xmax = m_ymax = kBoxStartMax;
}

namespace {
// The three files of the set. A path named ".shp" in any case is the main file itself and its
// siblings take the same case ("MAP.SHP" writes "MAP.SHX" and "MAP.DBF"): another case is another
// file here, so "map.SHP" beside an input "map.shp" never writes over that input's index or table.
struct SetPaths {
  std::string main, index, table;
};
SetPaths set_paths(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  const std::string base = StripExtension(path);
  if (!IEquals(ext, ".shp")) return {base + ".shp", base + ".shx", base + ".dbf"};
  // The extension's second character decides: ".Shp" gives ".SHX" and ".DBF", while ".sHP" gives
  // ".shx" and ".dbf". It exists, because ext has just matched ".shp".
  const bool upper = ext[1] == 'S';
  return {path, base + (upper ? ".SHX" : ".shx"), base + (upper ? ".DBF" : ".dbf")};
}
}  // namespace

std::vector<std::string> ESRIOutFilt::OutputFiles(const std::string& path) const {
  const SetPaths set = set_paths(path);
  return {set.main, set.index, set.table};
}

void ESRIOutFilt::set_filename(const std::string& path) {
  if (m_main.is_open()) {
    WriteHead();
    m_main.Close();
    m_index.Close();
  }
  reset_box();
  // The letter case stays: on this platform another case is another file.
  m_base = StripExtension(path);
  const SetPaths set = set_paths(path);
  // A set that cannot be made whole leaves none of the files made here behind.
  std::vector<std::string> made;
  try {
    replace_file(m_main, set.main);
    made.push_back(set.main);
    // Any answer other than point counts as PolyLine. The type has to be settled before the
    // table's fields are added, since it decides which of them apply.
    m_shape_type = m_services.AskShapeType() == kShapePoint ? kShapePoint : kShapePolyLine;

    if (!m_table) m_table = std::make_unique<DBFOutFilter>();
    m_table->set_filename(set.table);
    made.push_back(set.table);
    for (const FieldDef& field : kFields) {
      if (field.points_only && m_shape_type != kShapePoint) continue;
      if (m_table->HasField(field.name)) continue;  // a table named again keeps its fields
      m_table->AddField(field.name, field.width, "C");
    }
    replace_file(m_index, set.index);
  } catch (...) {
    // The files are let go before they are removed, and only names in made are removed, so a file
    // whose creation failed is not touched. Dropping the table makes the next call start with a
    // new one.
    m_main.CloseQuietly();
    m_index.CloseQuietly();
    m_table.reset();
    for (const std::string& file : made) std::remove(file.c_str());
    throw;
  }
  m_record = 0;
}

void ESRIOutFilt::WriteHead() {
  for (detail::BinaryFile* file : {&m_main, &m_index}) {
    // The stored length counts 16-bit words and includes the header itself, so a file that is
    // still empty is entered as 100 bytes, or 50 words.
    const std::int64_t length = file->size() < kHeaderBytes ? kHeaderBytes : file->size();
    m_bytes.clear();
    detail::PutBE32(m_bytes, kFileCode);
    m_bytes.append(20, '\0');
    detail::PutBE32(m_bytes, static_cast<std::int32_t>(length / 2));
    detail::PutLE32(m_bytes, kVersion);
    detail::PutLE32(m_bytes, m_shape_type);
    detail::PutDouble(m_bytes, m_xmin);
    detail::PutDouble(m_bytes, m_ymin);
    detail::PutDouble(m_bytes, m_xmax);
    detail::PutDouble(m_bytes, m_ymax);
    m_bytes.append(32, '\0');
    file->WriteAt(0, m_bytes);
  }
}

void ESRIOutFilt::widen(double x, double y) {
  if (x > m_xmax) m_xmax = x;
  if (x < m_xmin) m_xmin = x;
  if (y > m_ymax) m_ymax = y;
  if (y < m_ymin) m_ymin = y;
}

void ESRIOutFilt::WriteEntity(tEntity& entity) {
  if (!m_main.is_open()) RaiseError(err::FileNameNotEntered, ErrorLocation{m_base});
  if (m_main.size() < kHeaderBytes) WriteHead();
  // PointCount() is the index of the last vertex: negative means no vertex, 0 means one. An entity
  // with one vertex becomes a point whatever its kind, so a label reaches a point set, with its
  // text in the table.
  if (entity.PointCount() < 0) return;
  if (entity.PointCount() == 0) entity.bType = kind::Points;

  switch (entity.bType) {
    case kind::Points:
      if (m_shape_type == kShapePoint)
        for (std::int32_t i = 0; i <= entity.PointCount(); ++i) write_point(entity, i);
      break;
    case kind::Lines:
    case kind::Polyline:
      if (m_shape_type == kShapePolyLine) write_polyline(entity);
      break;
    case kind::Circle:
    case kind::Arc:
      if (m_shape_type == kShapePolyLine) {
        m_arcs.Expand(entity);
        write_polyline(entity);
      }
      break;
    default: break;
  }
}

void ESRIOutFilt::write_point(const tEntity& entity, std::int32_t vertex) {
  // Taken before the append, because the index entry names the record's start. Point records take
  // 28 bytes, so the first offset is 100 / 2 = 50 words and the second 128 / 2 = 64.
  const std::int64_t offset = m_main.size();
  const double x = entity.x(vertex), y = entity.Y(vertex);
  m_bytes.clear();
  detail::PutBE32(m_bytes, ++m_record);
  // Ten 16-bit words: 4 bytes of type and 16 of coordinates, without the 8-byte record header.
  detail::PutBE32(m_bytes, 10);
  detail::PutLE32(m_bytes, kShapePoint);
  detail::PutDouble(m_bytes, x);
  detail::PutDouble(m_bytes, y);
  m_main.Append(m_bytes);
  m_bytes.clear();
  detail::PutBE32(m_bytes, static_cast<std::int32_t>(offset / 2));
  detail::PutBE32(m_bytes, 10);
  m_index.Append(m_bytes);
  widen(x, y);
  write_attributes(entity);
}

void ESRIOutFilt::write_polyline(tEntity& entity) {
  if (entity.PointCount() == 1) {
    // Two vertices become three, the middle one halfway.
    const double x1 = entity.x(1), y1 = entity.Y(1), z1 = entity.Z(1);
    // The old end point was saved above because vertex 1 is overwritten here: x values 0 and 10
    // become 0, 5 and 10.
    entity.set_x(1, (entity.x(0) + x1) / 2);
    entity.set_Y(1, (entity.Y(0) + y1) / 2);
    entity.set_Z(1, static_cast<float>((entity.Z(0) + z1) / 2));
    entity.AddPoint(x1, y1, z1);
  }
  const std::int32_t n = entity.PointCount() + 1;
  double xmin = kBoxStartMin, ymin = kBoxStartMin, xmax = kBoxStartMax, ymax = kBoxStartMax;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = entity.x(i), y = entity.Y(i);
    if (x > xmax) xmax = x;
    if (x < xmin) xmin = x;
    if (y > ymax) ymax = y;
    if (y < ymin) ymin = y;
  }
  // Counted in 16-bit words: 48 fixed bytes for type, box, counts and part start, plus 16 a point.
  // Three points give 24 + 24 = 48 words, or 96 bytes.
  const std::int64_t content = 24 + 8 * static_cast<std::int64_t>(n);
  const std::int64_t offset = m_main.size();
  // Tested before m_record rises or anything is appended, so a refused shape adds nothing to the
  // three files. The value is the record's end in words, which must fit the header's 32-bit
  // length.
  if ((offset + 8 + 2 * content) / 2 > INT32_MAX)
    RaiseError(err::Overflow, ErrorLocation{m_base + ".shp", 0, m_record}, "the Shapefile would pass 4 GB");

  m_bytes.clear();
  m_bytes.reserve(static_cast<std::size_t>(56 + 16 * n));
  detail::PutBE32(m_bytes, ++m_record);
  detail::PutBE32(m_bytes, static_cast<std::int32_t>(content));
  detail::PutLE32(m_bytes, kShapePolyLine);
  detail::PutDouble(m_bytes, xmin);
  detail::PutDouble(m_bytes, ymin);
  detail::PutDouble(m_bytes, xmax);
  detail::PutDouble(m_bytes, ymax);
  detail::PutLE32(m_bytes, 1);
  detail::PutLE32(m_bytes, n);
  detail::PutLE32(m_bytes, 0);
  // The points are stored in place: one resize for the record instead of two appends a point.
  const std::size_t points_at = m_bytes.size();
  m_bytes.resize(points_at + 16 * static_cast<std::size_t>(n));
  char* out = m_bytes.data() + points_at;
  for (std::int32_t i = 0; i < n; ++i, out += 16) {
    detail::StoreDouble(out, entity.x(i));
    detail::StoreDouble(out + 8, entity.Y(i));
  }
  m_main.Append(m_bytes);
  m_bytes.clear();
  detail::PutBE32(m_bytes, static_cast<std::int32_t>(offset / 2));
  detail::PutBE32(m_bytes, static_cast<std::int32_t>(content));
  m_index.Append(m_bytes);
  for (std::int32_t i = 0; i < n; ++i) widen(entity.x(i), entity.Y(i));
  write_attributes(entity);
}

void ESRIOutFilt::write_attributes(const tEntity& entity) {
  // The values go to the table as a list, so a "|" inside a layer name or text stays in its field.
  m_values.clear();
  m_values.push_back(entity.Layer);
  m_values.push_back(entity.CDFCode);
  m_values.push_back(FormatInteger(entity.Colour));
  m_values.push_back(NearestColourName(entity.RGB));
  if (m_shape_type == kShapePoint) {
    m_values.push_back(entity.Text);
    m_values.push_back(FormatNumber(entity.TextAng));
    m_values.push_back(FormatInteger(entity.TextSize));
  }
  m_table->AddRecord(m_values);
}

void ESRIOutFilt::finish() {
  if (!m_main.is_open()) return;
  try {
    WriteHead();
    m_main.Close();
    m_index.Close();
  } catch (...) {
    m_main.CloseQuietly();
    m_index.CloseQuietly();
    throw;
  }
  // The table is finished only after both shape files have closed. A further call, such as the
  // destructor's, finds the main file closed and returns at once.
  if (m_table) m_table->finish();
}

}  // namespace quillon
