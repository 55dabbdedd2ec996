/*
 * Delivers shapes one entity at a time: set_filename opens the files and prepares fields and
 * layers, next_entity chooses the record, part and pass, and read_record decodes the shape and
 * adds layer, code and label. The cursor is m_curr_ent, m_part_index and m_text_pass together; a
 * multi-part record stays in m_record while successive calls walk its parts. With a text field
 * chosen, sequential reading goes through a record twice, first for its geometry and then for its
 * labels. A file must be open before any entity is read, and at_end() turns true only after a call
 * has run past the index.
 */
#include "formats/shp/ShapefileReader.h"

#include <cstdio>

#include "formats/shp/FieldSelectionFill.h"
#include "util/Error.h"
#include "util/File.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr const char* kMessageTitle = "Quillon";
constexpr std::int32_t kLabelSize = 1000;
constexpr std::uint8_t kCentreCentre = 0x21;


// The name a missing sibling is reported by: the path's own stem with the extension in lower case.
std::string sibling_name(const std::string& path, const char* extension) { return strip_extension(path) + extension; }

// The projection file's text. A WKT definition runs to a few kilobytes; anything past 64 KB is no
// projection file, and is left unread rather than held.
std::string read_projection(const std::string& path) {
  constexpr std::size_t kLimit = 64 * 1024;
  const std::string prj = find_sibling(path, ".prj");
  if (prj.empty()) return {};
  File file = File::open(prj, "rbe");
  if (!file) return {};
  // One byte more than the limit is asked for, so a file of exactly 64 KB is kept while a longer
  // one shows itself by filling the buffer.
  std::string text(kLimit + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  return text.size() > kLimit ? std::string() : text;
}

}  // namespace

std::vector<std::string> ShapefileReader::input_files(const std::string& path) const {
  std::vector<std::string> files{path};
  // Siblings that are not found are left out, while the main path is listed whether or not it
  // exists.
  for (const char* ext : {".shx", ".dbf", ".prj"})
    if (std::string sibling = find_sibling(path, ext); !sibling.empty()) files.push_back(std::move(sibling));
  return files;
}

std::optional<Extents> ShapefileReader::stated_extents(const std::string& path) const {
  // The 100-byte header: the file code 9994 big-endian first, the box as four little-endian
  // doubles (Xmin, Ymin, Xmax, Ymax) from byte 36.
  constexpr std::size_t kHeader = 100, kBoxAt = 36;
  constexpr std::int32_t kFileCode = 9994;
  try {
    // A file object of its own leaves the open record reader and its read position alone, so this
    // can be asked at any time, even for another path.
    detail::BinaryFile file;
    file.open_read(path);
    const std::string header = file.read_at(0, kHeader);
    if (header.size() < kHeader || detail::get_be32(header, 0) != kFileCode) return std::nullopt;
    Extents box;
    box.min_x = detail::get_double(header, kBoxAt);
    box.min_y = detail::get_double(header, kBoxAt + 8);
    box.max_x = detail::get_double(header, kBoxAt + 16);
    box.max_y = detail::get_double(header, kBoxAt + 24);
    if (!box.plausible()) return std::nullopt;
    return box;
  } catch (const std::exception&) {
    return std::nullopt;  // the reading that follows reports what is wrong with the file
  }
}

void ShapefileReader::set_filename(const std::string& path) {
  // Returns before anything is reset, so a file opened earlier stays open at its current record.
  if (!file_exists(path)) return;
  m_shapes.close();
  m_filename = path;
  m_projection = read_projection(path);
  // The sequential next_entity raises the number before it reads, so 0 makes its first call
  // deliver record 1.
  m_curr_ent = 0;
  m_part_index = 0;
  m_text_pass = false;
  m_next_text_pass = false;
  m_record_loaded = false;
  m_eof = false;
  m_tail_checked = false;

  // The index is required, since every record is found through it. The previous files are closed
  // by now, so after this error nothing is open and reading raises FileNameNotEntered.
  const std::string index = find_sibling(path, ".shx");
  if (index.empty()) {
    // Reported once, by the error: the front end shows it and stays open.
    m_filename.clear();
    throw QuillonError(err::FileNotFound, "ShapefileReader", "Could not find file " + sibling_name(path, ".shx"),
                       ErrorLocation{path});
  }
  m_shapes.open(path, index);

  if (!m_layered) return;
  const std::string table = find_sibling(path, ".dbf");
  if (table.empty()) {
    m_services.message_box(kMessageTitle, "Warning: \nCould not find file " + sibling_name(path, ".dbf"), MsgIcon::None,
                          MsgButtons::OK);
    // Layering stays off for later files too, until set_layered or set_field_selection turns it on
    // again.
    m_layered = false;
    return;
  }
  m_table = std::make_unique<DbfReader>();
  m_table->set_filename(table);
  if (const std::string warning = short_table_warning(*m_table); !warning.empty()) m_services.warn(warning);
  // This replaces a selection given earlier, so for a layered file set_field_selection has to be
  // called after set_filename to take effect.
  m_selection = &m_own_selection;
  m_first_position_codes = false;
  fill_field_selection(m_own_selection, *m_table, m_services);
  m_services.choose_attribute_fields(m_own_selection);
  // With no layer field chosen the first field serves, so the values listed next come from a valid
  // choice.
  if (m_own_selection.layer_index() < 0) m_own_selection.set_layer_index(0);
  for (const std::string& value : m_own_selection.values(m_own_selection.layer_index()))
    if (!value.empty()) m_layers.add(value);
}

void ShapefileReader::set_field_selection(FieldSelection& selection) {
  // Only the address is kept: the selection must outlive its use here, and later changes to its
  // fields show in the entities read afterwards.
  m_selection = &selection;
  for (const std::string& value : selection.values(selection.layer_index()))
    if (!value.empty()) m_layers.add(value);
  m_layered = true;
  // Every file adds the list again, so the positions past the first copy have no codes.
  m_first_position_codes = true;
}

void ShapefileReader::open_table(const std::string& path) {
  // Looked up before m_table is replaced, so when the table is not found the earlier one stays in
  // use.
  const std::string found = find_sibling(path, ".dbf");
  if (found.empty())
    throw QuillonError(err::FileNotFound, "ShapefileReader", "Could not find file " + path, ErrorLocation{m_filename});
  m_table = std::make_unique<DbfReader>();
  m_table->set_filename(found);
  if (const std::string warning = short_table_warning(*m_table); !warning.empty()) m_services.warn(warning);
}

bool ShapefileReader::text_field_chosen() const { return m_selection && !m_selection->TextField().empty(); }

std::string ShapefileReader::field_value(const std::string& field) {
  if (!m_table) return {};
  // Shape record n pairs with table row n - 1. Null shapes raise m_curr_ent as well, so skipping
  // them keeps the two in step.
  return m_table->get_field_data(m_table->get_field_num(field), m_curr_ent - 1);
}

void ShapefileReader::next_entity(Entity& entity) {
  // A part index of 0 means the last record or pass is finished; any other value means parts are
  // still due, so record and pass stay as they are. With a text field, a two-part record 1 takes
  // four calls: both parts as geometry, then both as labels. The fifth call moves to record 2.
  if (m_part_index == 0) {
    if (!text_field_chosen()) {
      m_text_pass = false;
    } else {
      m_text_pass = m_next_text_pass;
      m_next_text_pass = !m_next_text_pass;
    }
    // The label pass reuses the record already held, so only a geometry pass moves on and has the
    // next record read.
    if (!m_text_pass) {
      ++m_curr_ent;
      m_record_loaded = false;
    }
  }
  read_record(entity);
}

void ShapefileReader::next_entity(Entity& entity, std::int32_t record) {
  // Asking for the same record again walks its parts: for a two-part record, repeated calls give
  // part 1, part 2, then part 1 again. This form does not switch between geometry and labels.
  if (record > 0 && record != m_curr_ent) {
    m_curr_ent = record;
    m_record_loaded = false;
  }
  read_record(entity);
}

void ShapefileReader::read_record(Entity& entity) {
  if (!m_shapes.is_open()) raise_error(err::FileNameNotEntered, "ShapefileReader", ErrorLocation{m_filename});
  while (!m_record_loaded || m_record.number != m_curr_ent) {
    if (!m_shapes.read(m_curr_ent, m_record)) {
      // The entity is left as it came, so callers must test at_end() after the call before using
      // it.
      m_eof = true;
      check_unindexed_records();
      return;
    }
    m_record_loaded = true;
    // A null shape has no geometry. Raising m_curr_ent makes it differ from m_record.number, and
    // that sends the loop round to read the next record.
    if (m_record.type != detail::shape::Null) break;
    ++m_curr_ent;
    if (m_curr_ent > m_shapes.num_points()) return;
  }

  // The Z and M forms read as their plain ones, Z values kept and M values passed over.
  namespace shape = detail::shape;
  switch (m_record.type) {
    case shape::Point:
    case shape::PointZ:
    case shape::PointM: read_point(entity); break;
    case shape::MultiPoint:
    case shape::MultiPointZ:
    case shape::MultiPointM: read_multipoint(entity); break;
    case shape::PolyLine:
    case shape::Polygon:
    case shape::PolyLineZ:
    case shape::PolygonZ:
    case shape::PolyLineM:
    case shape::PolygonM:
    case shape::MultiPatch: read_part(entity); break;
    default:
      // No Shapefile holds this type: the record is passed over and told of at the end of the run.
      ++m_unread[m_record.type];
      break;
  }

  // Has to follow the switch: the layer "0" set by read_part and read_multipoint is only a
  // default, which the field value overwrites here.
  if (m_layered && m_selection) {
    entity.layer = field_value(m_selection->layer_field());
    assign_code(entity);
  }
  if (m_text_pass) {
    // The vertices must be in place before they are reduced to the centroid, and the kind is set
    // afterwards because the read methods above set their own.
    entity.reset_to_centroid();
    entity.kind = kind::Text;
    entity.text = m_selection ? field_value(m_selection->TextField()) : std::string();
    entity.text_size = kLabelSize;
    entity.text_units = "M";
    entity.justification = kCentreCentre;
  }
}

void ShapefileReader::read_point(Entity& entity) {
  const bool with_z = m_record.type == detail::shape::PointZ;
  // A plain point takes 8 bytes of record header, 4 of type and 16 for x and y, 28 in all; Z adds
  // 8. A PointM is checked as a plain point, so its measure is neither needed nor read.
  m_shapes.require(m_record, with_z ? 36 : 28, "a point");
  entity.set_x(0, detail::get_double(m_record.bytes, 12));
  entity.set_y(0, detail::get_double(m_record.bytes, 20));
  if (with_z) entity.set_z(0, static_cast<float>(detail::get_double(m_record.bytes, 28)));
  entity.kind = kind::Points;
}

void ShapefileReader::read_multipoint(Entity& entity) {
  std::size_t at = 0, z_at = 0;
  const std::int32_t count = m_shapes.multi_point_count(m_record, at, z_at);
  entity.kind = kind::Points;
  entity.layer = "0";
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const std::size_t p = at + 16 * static_cast<std::size_t>(i);
    entity.set_x(i, detail::get_double(m_record.bytes, p));
    entity.set_y(i, detail::get_double(m_record.bytes, p + 8));
    // Position 0 lies in the record header and can never hold a Z value, so it doubles as the sign
    // that there are none.
    if (z_at) entity.set_z(i, static_cast<float>(detail::get_double(m_record.bytes, z_at + 8 * static_cast<std::size_t>(i))));
  }
}

void ShapefileReader::read_part(Entity& entity) {
  const detail::MultiPartLayout layout = m_shapes.multi_part(m_record);
  entity.kind = kind::Polyline;
  entity.layer = "0";
  // A record without parts sets no vertices; the index of 0 lets the next call move on instead of
  // waiting for further parts.
  if (layout.parts == 0) {
    m_part_index = 0;
    return;
  }
  // A part index carried over from a record with more parts starts again at the first, which keeps
  // the lookup below within the starts.
  if (m_part_index >= layout.parts) m_part_index = 0;
  const std::int32_t first = layout.starts[static_cast<std::size_t>(m_part_index)];
  // A part ends where the next one starts, and the last ends with the points. Starts 0 and 3 of 5
  // points give points 0 to 2 and 3 to 4. Two equal starts give an empty part, for which the loop
  // below sets no vertex.
  const std::int32_t end =
      m_part_index + 1 < layout.parts ? layout.starts[static_cast<std::size_t>(m_part_index) + 1] : layout.points;
  for (std::int32_t i = end - first - 1; i >= 0; --i) {
    const std::size_t p = layout.points_at + 16 * static_cast<std::size_t>(first + i);
    entity.set_x(i, detail::get_double(m_record.bytes, p));
    entity.set_y(i, detail::get_double(m_record.bytes, p + 8));
    if (layout.z_at)
      entity.set_z(i, static_cast<float>(detail::get_double(m_record.bytes, layout.z_at + 8 * static_cast<std::size_t>(first + i))));
  }
  // The patches of a MultiPatch (strips, fans and rings) are surfaces: each part is closed.
  if (m_record.type == detail::shape::MultiPatch) entity.closed = 1;
  // Going back to 0 after the last part tells next_entity to begin the next pass or record.
  m_part_index = m_part_index < layout.parts - 1 ? m_part_index + 1 : 0;
}

std::vector<UnreadRecords> ShapefileReader::unread_records() const {
  std::vector<UnreadRecords> unread;
  for (const auto& [type, count] : m_unread) unread.push_back({"shape type " + std::to_string(type), count});
  return unread;
}

void ShapefileReader::check_unindexed_records() {
  // Further calls at the end of the index come here again; the flag keeps the scan and its warning
  // to one per file.
  if (m_tail_checked) return;
  m_tail_checked = true;
  const std::int32_t listed = m_shapes.num_points();
  const std::int32_t more = m_shapes.records_past_index();
  if (more > 0)
    m_services.warn(m_shapes.index_path() + " lists " + std::to_string(listed) + " records, " + m_filename + " holds " +
                    std::to_string(static_cast<std::int64_t>(listed) + more));
}

void ShapefileReader::assign_code(Entity& entity) {
  int found = 0;
  if (m_first_position_codes) {
    found = m_layers.index_of(entity.layer);
  } else {
    const int count = m_layers.count();
    // Tries the position used last, then the one after it, and only then searches from the front.
    // In a list R, S, R, entities on R, S and R in turn get positions 1, 2 and 3, so a repeated
    // layer name can carry a code of its own; the first-position mode would give the third entity
    // position 1.
    const int remembered = m_code_position == 0 ? 1 : m_code_position;
    if (remembered <= count && m_layers.item(remembered) == entity.layer)
      found = remembered;
    else if (remembered + 1 <= count && m_layers.item(remembered + 1) == entity.layer)
      found = remembered + 1;
    else
      found = m_layers.index_of(entity.layer);
  }
  // A layer without a position, or one past the end of the code list, takes the default code.
  entity.code = found > 0 && found <= m_codes.count() ? m_codes.item(found) : kDefaultCode;
  // A stored 0 makes the next call start from position 1.
  m_code_position = found;
}

void ShapefileReader::update_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x,
                               double& max_y, double& max_z) {
  widen_extents(entity, min_x, min_y, min_z, max_x, max_y, max_z);
}

}  // namespace quillon
