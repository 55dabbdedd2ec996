#include "formats/shp/ShapefileWriter.h"

#include <cstdio>

#include "tables/Colours.h"
#include "util/Error.h"
#include "util/File.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr std::int32_t kFileCode = 9994;
constexpr std::int32_t kVersion = 1000;
constexpr std::int64_t kHeaderBytes = 100;
constexpr double kBoxStartMin = 999999999999;
constexpr double kBoxStartMax = -99999999999;

// The attribute table: four fields for every set, three more for point sets (text labels).
struct FieldDef {
  const char* name;
  std::int16_t width;
  bool points_only;
};
constexpr FieldDef kFields[] = {
    {"Desc", 48, false},     {"Code", 8, false},      {"ColorNum", 8, false}, {"ColorName", 16, false},
    {"Text", 40, true},      {"TextAngle", 3, true},  {"TextSize", 6, true},
};

// Why an entity was left out, with the way out.
constexpr std::string_view kNoPoints = "a PolyLine Shapefile holds no points or texts; choose Points, or Both";
constexpr std::string_view kNoLines = "a Point Shapefile holds no lines; choose Polyline, or Both";
constexpr std::string_view kNoShape = "its kind has no Shapefile shape";

void replace_file(detail::BinaryFile& file, const std::string& path) {
  if (file_exists(path)) std::remove(path.c_str());
  file.create(path);
}

}  // namespace

ShapefileWriter::~ShapefileWriter() {
  try {
    finish();
  } catch (...) {
  }
}

void ShapefileWriter::reset_box() {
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
  const std::string ext = extension_of(path);
  const std::string base = strip_extension(path);
  if (!i_equals(ext, ".shp")) return {base + ".shp", base + ".shx", base + ".dbf"};
  const bool upper = ext[1] == 'S';
  return {path, base + (upper ? ".SHX" : ".shx"), base + (upper ? ".DBF" : ".dbf")};
}
// The projection file takes the letter case of the index and table.
std::string prj_path(const std::string& path) {
  const std::string ext = extension_of(path);
  return strip_extension(path) + (i_equals(ext, ".shp") && ext[1] == 'S' ? ".PRJ" : ".prj");
}
}  // namespace

std::string ShapefileWriter::points_set_path(const std::string& path) {
  const std::string ext = extension_of(path);
  return strip_extension(path) + "_points" + (i_equals(ext, ".shp") ? ext : std::string(".shp"));
}

std::vector<std::string> ShapefileWriter::output_files(const std::string& path) const {
  const SetPaths set = set_paths(path);
  if (m_fixed_type) return {set.main, set.index, set.table, prj_path(path)};
  const std::string points_path = points_set_path(path);
  const SetPaths points = set_paths(points_path);
  return {set.main, set.index, set.table, prj_path(path), points.main, points.index, points.table, prj_path(points_path)};
}

void ShapefileWriter::set_filename(const std::string& path) {
  if (m_main.is_open()) {
    write_head();
    m_main.close();
    m_index.close();
  }
  reset_box();
  // The letter case stays: on this platform another case is another file.
  m_base = strip_extension(path);
  m_prj = prj_path(path);
  // A projection file left from an earlier set would tell of a system these shapes need not be in.
  remove_regular_file(m_prj);
  const SetPaths set = set_paths(path);
  // Asked before any file is made: a cancelled question leaves the old set as it was.
  const int answer = m_fixed_type ? m_fixed_type : m_services.ask_shape_type();
  m_shape_type = answer == shape_choice::Points ? kShapePoint : kShapePolyLine;
  // A set that cannot be made whole leaves none of the files made here behind.
  std::vector<std::string> made;
  m_made.clear();
  try {
    replace_file(m_main, set.main);
    made.push_back(set.main);

    if (!m_table) m_table = std::make_unique<DbfWriter>();
    m_table->set_filename(set.table);
    made.push_back(set.table);
    for (const FieldDef& field : kFields) {
      if (field.points_only && m_shape_type != kShapePoint) continue;
      if (m_table->has_field(field.name)) continue;  // a table named again keeps its fields
      m_table->add_field(field.name, field.width, "C");
    }
    replace_file(m_index, set.index);
    made.push_back(set.index);
    if (answer == shape_choice::Both) {
      if (!m_points) m_points.reset(new ShapefileWriter(m_services, kShapePoint));
      m_points->set_filename(points_set_path(path));
    } else {
      m_points.reset();
    }
  } catch (...) {
    m_main.close_quietly();
    m_index.close_quietly();
    m_table.reset();
    for (const std::string& file : made) std::remove(file.c_str());
    throw;
  }
  m_made = {set.main, set.index};
  m_record = 0;
}

void ShapefileWriter::set_coordinate_system(const CoordinateSystem& system) {
  if (m_prj.empty()) raise_error(err::FileNameNotEntered, "ShapefileWriter", ErrorLocation{m_base});
  const std::string wkt = system.esri_wkt();
  if (wkt.empty()) return;
  File file = File::open(m_prj, "wbe");
  const bool written = file && std::fwrite(wkt.data(), 1, wkt.size(), file.get()) == wkt.size() && file.close();
  m_made.push_back(m_prj);
  if (!written) raise_error(err::FileAccess, "ShapefileWriter", ErrorLocation{m_prj}, "cannot write the projection file");
  if (m_points) m_points->set_coordinate_system(system);
}

void ShapefileWriter::write_head() {
  for (detail::BinaryFile* file : {&m_main, &m_index}) {
    const std::int64_t length = file->size() < kHeaderBytes ? kHeaderBytes : file->size();
    m_bytes.clear();
    detail::put_be32(m_bytes, kFileCode);
    m_bytes.append(20, '\0');
    detail::put_be32(m_bytes, static_cast<std::int32_t>(length / 2));
    detail::put_le32(m_bytes, kVersion);
    detail::put_le32(m_bytes, m_shape_type);
    detail::put_double(m_bytes, m_xmin);
    detail::put_double(m_bytes, m_ymin);
    detail::put_double(m_bytes, m_xmax);
    detail::put_double(m_bytes, m_ymax);
    m_bytes.append(32, '\0');
    file->write_at(0, m_bytes);
  }
}

void ShapefileWriter::widen(double x, double y) {
  if (x > m_xmax) m_xmax = x;
  if (x < m_xmin) m_xmin = x;
  if (y > m_ymax) m_ymax = y;
  if (y < m_ymin) m_ymin = y;
}

WriteOutcome ShapefileWriter::write(Entity& entity) {
  if (!m_main.is_open()) raise_error(err::FileNameNotEntered, "ShapefileWriter", ErrorLocation{m_base});
  if (m_main.size() < kHeaderBytes) write_head();
  if (entity.last_vertex() < 0) return WriteOutcome::not_written("it has no vertex");
  const bool round = entity.kind == kind::Circle || entity.kind == kind::Arc;
  // A circle or arc is its one centre vertex and a radius: a PolyLine set draws it, before the
  // one-vertex rule would make it a point. Its colour number stays.
  if (round && m_shape_type == kShapePolyLine && (entity.radius > 0 || entity.last_vertex() > 0)) {
    const std::uint8_t colour = entity.colour_index;
    m_arcs.expand(entity);
    entity.colour_index = colour;
  }
  if (entity.last_vertex() == 0) entity.kind = kind::Points;

  switch (entity.kind) {
    case kind::Points:
    case kind::Text:
    case kind::Circle:
    case kind::Arc:
      return write_points(entity);
    case kind::Lines:
    case kind::Polyline:
      if (m_shape_type != kShapePolyLine) return WriteOutcome::not_written(kNoLines);
      write_polyline(entity);
      return WriteOutcome::written(1);
    default:
      return WriteOutcome::not_written(kNoShape);
  }
}

WriteOutcome ShapefileWriter::write_points(Entity& entity) {
  if (m_points) return m_points->write(entity);
  if (m_shape_type != kShapePoint) return WriteOutcome::not_written(kNoPoints);
  // A text stands at its vertex 0, a circle or arc of a Point set at its centre; every vertex of
  // a point entity is a point of its own.
  const std::int32_t last = entity.kind == kind::Points ? entity.last_vertex() : 0;
  for (std::int32_t i = 0; i <= last; ++i) write_point(entity, i);
  return WriteOutcome::written(last + 1);
}

void ShapefileWriter::write_point(const Entity& entity, std::int32_t vertex) {
  const std::int64_t offset = m_main.size();
  const double x = entity.x(vertex), y = entity.y(vertex);
  m_bytes.clear();
  detail::put_be32(m_bytes, ++m_record);
  detail::put_be32(m_bytes, 10);
  detail::put_le32(m_bytes, kShapePoint);
  detail::put_double(m_bytes, x);
  detail::put_double(m_bytes, y);
  m_main.append(m_bytes);
  m_bytes.clear();
  detail::put_be32(m_bytes, static_cast<std::int32_t>(offset / 2));
  detail::put_be32(m_bytes, 10);
  m_index.append(m_bytes);
  widen(x, y);
  write_attributes(entity);
}

void ShapefileWriter::write_polyline(Entity& entity) {
  // A closed figure is drawn as its ring: back to the first vertex.
  const std::int32_t last = entity.last_vertex();
  if (entity.closed != 0 && last > 0 && (entity.x(last) != entity.x(0) || entity.y(last) != entity.y(0)))
    entity.add_vertex(entity.x(0), entity.y(0), entity.z(0));
  if (entity.last_vertex() == 1) {
    // Two vertices become three, the middle one halfway.
    const double x1 = entity.x(1), y1 = entity.y(1), z1 = entity.z(1);
    entity.set_x(1, (entity.x(0) + x1) / 2);
    entity.set_y(1, (entity.y(0) + y1) / 2);
    entity.set_z(1, static_cast<float>((entity.z(0) + z1) / 2));
    entity.add_vertex(x1, y1, z1);
  }
  const std::int32_t n = entity.last_vertex() + 1;
  double xmin = kBoxStartMin, ymin = kBoxStartMin, xmax = kBoxStartMax, ymax = kBoxStartMax;
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = entity.x(i), y = entity.y(i);
    if (x > xmax) xmax = x;
    if (x < xmin) xmin = x;
    if (y > ymax) ymax = y;
    if (y < ymin) ymin = y;
  }
  const std::int64_t content = 24 + 8 * static_cast<std::int64_t>(n);
  const std::int64_t offset = m_main.size();
  if ((offset + 8 + 2 * content) / 2 > INT32_MAX)
    raise_error(err::Overflow, "ShapefileWriter", ErrorLocation{m_base + ".shp", 0, m_record + 1}, "the Shapefile would pass 4 GB");

  m_bytes.clear();
  m_bytes.reserve(static_cast<std::size_t>(56 + 16 * n));
  detail::put_be32(m_bytes, ++m_record);
  detail::put_be32(m_bytes, static_cast<std::int32_t>(content));
  detail::put_le32(m_bytes, kShapePolyLine);
  detail::put_double(m_bytes, xmin);
  detail::put_double(m_bytes, ymin);
  detail::put_double(m_bytes, xmax);
  detail::put_double(m_bytes, ymax);
  detail::put_le32(m_bytes, 1);
  detail::put_le32(m_bytes, n);
  detail::put_le32(m_bytes, 0);
  // The points are stored in place: one resize for the record instead of two appends a point.
  const std::size_t points_at = m_bytes.size();
  m_bytes.resize(points_at + 16 * static_cast<std::size_t>(n));
  char* out = m_bytes.data() + points_at;
  for (std::int32_t i = 0; i < n; ++i, out += 16) {
    detail::store_double(out, entity.x(i));
    detail::store_double(out + 8, entity.y(i));
  }
  m_main.append(m_bytes);
  m_bytes.clear();
  detail::put_be32(m_bytes, static_cast<std::int32_t>(offset / 2));
  detail::put_be32(m_bytes, static_cast<std::int32_t>(content));
  m_index.append(m_bytes);
  for (std::int32_t i = 0; i < n; ++i) widen(entity.x(i), entity.y(i));
  write_attributes(entity);
}

void ShapefileWriter::write_attributes(const Entity& entity) {
  // The values go to the table as a list, so a "|" inside a layer name or text stays in its field.
  m_values.clear();
  m_values.push_back(entity.layer);
  m_values.push_back(entity.code);
  m_values.push_back(format_integer(entity.colour_index));
  m_values.push_back(nearest_colour_name(entity.rgb));
  if (m_shape_type == kShapePoint) {
    m_values.push_back(entity.text);
    m_values.push_back(format_number(entity.text_angle));
    m_values.push_back(format_integer(entity.text_size));
  }
  m_table->add_record(m_values);
}

void ShapefileWriter::discard() {
  if (!m_main.is_open()) return;
  m_main.close_quietly();
  m_index.close_quietly();
  for (const std::string& file : m_made) remove_regular_file(file);
  m_made.clear();
  if (m_table) m_table->discard();
  if (m_points) m_points->discard();
}

void ShapefileWriter::finish() {
  if (!m_main.is_open()) return;
  try {
    write_head();
    m_main.close();
    m_index.close();
  } catch (...) {
    m_main.close_quietly();
    m_index.close_quietly();
    throw;
  }
  if (m_table) m_table->finish();
  if (m_points) m_points->finish();
}

}  // namespace quillon
