/*
 * Turns Shapefile records into entities, one for each GetNextEntity call that finds a shape.
 * set_filename opens the main file with its index and resets the position; with layering on it
 * also loads the attribute table and lets the user choose fields. Each call then moves on or
 * stays, and read_record loads the record, converts its shape and adds layer, code and label text
 * from the matching table row. m_curr_ent, m_part_index and the two text-pass flags together hold
 * the position, so a record with several parts or a label takes several calls.
 */
#include "formats/shp/ESRIInFilt.h"

#include "formats/shp/FieldSelectionFill.h"
#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr const char* kMessageTitle = "Quillon";
constexpr std::int32_t kLabelSize = 1000;
constexpr std::uint8_t kCentreCentre = 0x21;

// The shape types the reader names but does not read.
struct UnhandledType {
  std::int32_t type;
  const char* name;
};
constexpr UnhandledType kUnhandled[] = {
    {11, "PointZ"},   {18, "MultiPointZ"}, {21, "PointM"},       {23, "PolylineM"},
    {25, "PolygonM"}, {28, "MultiPointM"}, {31, "MultiPatch"},
};

// The name a missing sibling is reported by: the path's own stem with the extension in lower case.
std::string sibling_name(const std::string& path, const char* extension) { return StripExtension(path) + extension; }

}  // namespace

std::vector<std::string> ESRIInFilt::InputFiles(const std::string& path) const {
  std::vector<std::string> files{path};
  for (const char* ext : {".shx", ".dbf"})
    if (std::string sibling = FindSibling(path, ext); !sibling.empty()) files.push_back(std::move(sibling));
  return files;
}

void ESRIInFilt::set_filename(const std::string& path) {
  if (!FileExists(path)) return;
  m_shapes.Close();
  m_filename = path;
  m_curr_ent = 0;
  m_part_index = 0;
  m_text_pass = false;
  m_next_text_pass = false;
  m_record_loaded = false;
  m_eof = false;

  const std::string index = FindSibling(path, ".shx");
  if (index.empty()) {
    const std::string missing = sibling_name(path, ".shx");
    m_services.MessageBox(kMessageTitle, kMissingIndexMessage + missing, MsgIcon::Stop, MsgButtons::OK);
    m_filename.clear();
    m_services.UnloadAllForms();
    throw QuillonError(err::FileAccess, "ESRIInFilt", "Could not find file " + missing, ErrorLocation{path});
  }
  m_shapes.Open(path, index);

  // With layering off, the table and the field choice are left alone, so that SetDBFObj and
  // OpenTable can supply them from outside.
  if (!m_layered) return;
  const std::string table = FindSibling(path, ".dbf");
  if (table.empty()) {
    m_services.MessageBox(kMessageTitle, "Warning: \nCould not find file " + sibling_name(path, ".dbf"), MsgIcon::None,
                          MsgButtons::OK);
    // Without a table there is no field to take layers from, so reading goes on with the geometry
    // alone; a missing index, by contrast, ends the call with an error.
    m_layered = false;
    return;
  }
  m_table = std::make_unique<DBFInFilter>();
  m_table->set_filename(table);
  m_selection = &m_own_selection;
  m_first_position_codes = false;
  FillFieldSelection(m_own_selection, *m_table, m_services);
  m_services.ChooseAttributeFields(m_own_selection);
  if (m_own_selection.LayerIndex() < 0) m_own_selection.SetLayerIndex(0);
  for (const std::string& value : m_own_selection.Values(m_own_selection.LayerIndex()))
    if (!value.empty()) m_layers.Add(value);
}

void ESRIInFilt::SetDBFObj(FieldSelection& selection) {
  m_selection = &selection;
  for (const std::string& value : selection.Values(selection.LayerIndex()))
    if (!value.empty()) m_layers.Add(value);
  m_layered = true;
  // Every file adds the list again, so the positions past the first copy have no codes.
  m_first_position_codes = true;
}

void ESRIInFilt::OpenTable(const std::string& path) {
  const std::string found = FindSibling(path, ".dbf");
  if (found.empty())
    throw QuillonError(err::FileAccess, "ESRIInFilt", "Could not find file " + path, ErrorLocation{m_filename});
  m_table = std::make_unique<DBFInFilter>();
  m_table->set_filename(found);
}

bool ESRIInFilt::text_field_chosen() const { return m_selection && !m_selection->TextField().empty(); }

std::string ESRIInFilt::field_value(const std::string& field) {
  if (!m_table) return {};
  // Shape records count from 1 and table rows from 0, so record 1 takes row 0.
  return m_table->GetFieldData(m_table->GetFieldNum(field), m_curr_ent - 1);
}

void ESRIInFilt::GetNextEntity(tEntity& entity) {
  // Only at part 0 does a call begin a new pass. With a text field chosen each record gets two
  // passes, shape then label: a record of two parts yields part 0, part 1, a label for part 0 and
  // a label for part 1 before m_curr_ent moves on.
  if (m_part_index == 0) {
    if (!text_field_chosen()) {
      m_text_pass = false;
    } else {
      m_text_pass = m_next_text_pass;
      m_next_text_pass = !m_next_text_pass;
    }
    if (!m_text_pass) {
      ++m_curr_ent;
      m_record_loaded = false;
    }
  }
  read_record(entity);
}

void ESRIInFilt::GetNextEntity(tEntity& entity, std::int32_t record) {
  // Zero, a negative number or the current record keeps the position, so repeated calls step
  // through the parts of one record. A jump does not reset m_part_index; read_part brings it back
  // to 0 if the new record has too few parts.
  if (record > 0 && record != m_curr_ent) {
    m_curr_ent = record;
    m_record_loaded = false;
  }
  read_record(entity);
}

void ESRIInFilt::read_record(tEntity& entity) {
  if (!m_shapes.is_open()) RaiseError(err::FileNameNotEntered, ErrorLocation{m_filename});
  // A loaded record whose number matches serves its further parts and its label without another
  // read. Stepping over Null shapes moves m_curr_ent itself, so field_value still takes the row
  // that belongs to the shape found.
  while (!m_record_loaded || m_record.number != m_curr_ent) {
    if (!m_shapes.Read(m_curr_ent, m_record)) {
      m_eof = true;
      return;
    }
    m_record_loaded = true;
    if (m_record.type != detail::shape::Null) break;
    ++m_curr_ent;
    if (m_curr_ent > m_shapes.NumPoints()) return;
  }

  switch (m_record.type) {
    case detail::shape::Point: read_point(entity); break;
    case detail::shape::MultiPoint: read_multipoint(entity); break;
    case detail::shape::PolyLine:
    case detail::shape::Polygon:
    case detail::shape::PolyLineZ:
    case detail::shape::PolygonZ: read_part(entity); break;
    default:
      for (const auto& u : kUnhandled)
        if (u.type == m_record.type) unhandled(u.name);
      break;
  }

  if (m_layered && m_selection) {
    entity.Layer = field_value(m_selection->LayerField());
    AssignCode(entity);
  }
  if (m_text_pass) {
    // This comes after the shape has been read, because the label's place is worked out from the
    // shape's vertices.
    entity.ResetToCentroid();
    entity.bType = kind::Text;
    entity.Text = m_selection ? field_value(m_selection->TextField()) : std::string();
    entity.TextSize = kLabelSize;
    entity.TextUnits = "M";
    entity.TextJust = kCentreCentre;
  }
}

void ESRIInFilt::read_point(tEntity& entity) {
  // The record header takes 8 bytes, the type 4 and the two coordinates 8 each, 28 in all, which
  // puts x at byte 12 and y at byte 20.
  m_shapes.Require(m_record, 28, "a point");
  entity.set_x(0, detail::GetDouble(m_record.bytes, 12));
  entity.set_Y(0, detail::GetDouble(m_record.bytes, 20));
  entity.bType = kind::Points;
}

void ESRIInFilt::read_multipoint(tEntity& entity) {
  std::size_t at = 0;
  const std::int32_t count = m_shapes.MultiPointCount(m_record, at);
  entity.bType = kind::Points;
  entity.Layer = "0";
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const std::size_t p = at + 16 * static_cast<std::size_t>(i);
    entity.set_x(i, detail::GetDouble(m_record.bytes, p));
    entity.set_Y(i, detail::GetDouble(m_record.bytes, p + 8));
  }
}

void ESRIInFilt::read_part(tEntity& entity) {
  const detail::MultiPartLayout layout = m_shapes.MultiPart(m_record);
  entity.bType = kind::Polyline;
  entity.Layer = "0";
  if (layout.parts == 0) {
    m_part_index = 0;
    return;
  }
  if (m_part_index >= layout.parts) m_part_index = 0;
  const std::int32_t first = layout.starts[static_cast<std::size_t>(m_part_index)];
  // A part ends where the next one starts, and the last at the point total: starts 0 and 5 with 9
  // points give vertices 0 to 4, then 5 to 8.
  const std::int32_t end =
      m_part_index + 1 < layout.parts ? layout.starts[static_cast<std::size_t>(m_part_index) + 1] : layout.points;
  for (std::int32_t i = end - first - 1; i >= 0; --i) {
    const std::size_t p = layout.points_at + 16 * static_cast<std::size_t>(first + i);
    entity.set_x(i, detail::GetDouble(m_record.bytes, p));
    entity.set_Y(i, detail::GetDouble(m_record.bytes, p + 8));
    if (layout.z_at)
      entity.set_Z(i, static_cast<float>(detail::GetDouble(m_record.bytes, layout.z_at + 8 * static_cast<std::size_t>(first + i))));
  }
  // The return to 0 after the last part tells GetNextEntity that this pass over the record is
  // complete.
  m_part_index = m_part_index < layout.parts - 1 ? m_part_index + 1 : 0;
}

void ESRIInFilt::unhandled(const char* type_name) {
  m_services.MessageBox(kMessageTitle, std::string("Unhandled Data Type ") + type_name, MsgIcon::None, MsgButtons::OK);
}

void ESRIInFilt::AssignCode(tEntity& entity) {
  int found = 0;
  if (m_first_position_codes) {
    found = m_layers.IndexOf(entity.Layer);
  } else {
    const int count = m_layers.Count();
    // Positions count from 1. The last match and the one after it are tried before a full search:
    // after a match at 4, a layer held at 4 or 5 is found with no search.
    const int remembered = m_code_position == 0 ? 1 : m_code_position;
    if (remembered <= count && m_layers.Item(remembered) == entity.Layer)
      found = remembered;
    else if (remembered + 1 <= count && m_layers.Item(remembered + 1) == entity.Layer)
      found = remembered + 1;
    else
      found = m_layers.IndexOf(entity.Layer);
  }
  // A layer that is not listed, or whose position lies past the end of the codes, gets the
  // default. A stored position of 0 makes the next lookup begin at 1.
  entity.CDFCode = found > 0 && found <= m_codes.Count() ? m_codes.Item(found) : kDefaultCode;
  m_code_position = found;
}

void ESRIInFilt::UpdateExtents(const tEntity& entity, double& MinX, double& MinY, double& MinZ, double& MaxX,
                               double& MaxY, double& MaxZ) {
  WidenExtents(entity, MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
}

}  // namespace quillon
