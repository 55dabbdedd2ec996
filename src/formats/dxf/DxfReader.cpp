#include "formats/dxf/DxfReader.h"

#include <cmath>

#include "core/LayerScan.h"
#include "core/LineEndCheck.h"
#include "formats/dxf/DxfHeaderExtents.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace detail {

int dxf_colour_number(double value) {
  if (!std::isfinite(value)) return kByLayer;
  const double n = round_half_even(std::fabs(value));
  return n > 255 ? kByLayer : static_cast<int>(n);
}

}  // namespace detail

namespace {

using detail::DxfKind;
namespace group = detail::group;

// Whether a trimmed line is the record name word (upper case), in any letter case. The length and
// the usual upper-case spelling are tested first, so most lines never need the letter-case compare.
bool is_word(std::string_view trimmed, std::string_view word) {
  return trimmed.size() == word.size() && (trimmed == word || i_equals(trimmed, word));
}

// A file that ends before any ENTITIES line holds no drawing to read.
[[noreturn]] void raise_not_dxf(const detail::DxfLineSource& in) {
  throw QuillonError(err::InvalidFileFormat, "DxfReader", in.path() + " is not a DXF file (no ENTITIES section)",
                     in.here());
}

// Flags (group 70) are read leniently; only their low bit is used.
bool low_bit(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return false;
  return (static_cast<long long>(round_half_even(value)) & 1) != 0;
}

}  // namespace

DxfReader::DxfReader(Services& services) : m_services(services), m_colours(services.program_folder()) {}

DxfReader::~DxfReader() = default;

void DxfReader::set_filename(const std::string& path) {
  if (!file_exists(path)) throw QuillonError(err::FileNotFound, "DxfReader", "File not found", ErrorLocation{path});
  const std::string name = check_unix_line_ends(path, m_services);
  m_in.close();
  m_started = false;
  m_pending.clear();
  m_filename = name;
  if (!m_in.open(m_filename))
    throw QuillonError(err::FileAccess, "DxfReader", "Cannot open the file", ErrorLocation{m_filename});
  if (m_layered) scan_layers();
}

void DxfReader::add_layer(const std::string& name, std::unordered_set<std::string>& seen) {
  if (seen.insert(name).second) m_layers.add(name);
}

void DxfReader::scan_layers() {
  m_layers.clear();
  std::unordered_set<std::string> seen;
  detail::DxfLineSource in;
  if (!in.open(m_filename))
    throw QuillonError(err::FileAccess, "DxfReader", "Cannot open the file", ErrorLocation{m_filename});
  const char* in_table = "inside the LAYER table";
  std::string_view line;
  // Header pass: the names (group 2) of the LAYER table's entries, up to its ENDTAB. A line that
  // reads LAYER is a value, the table's name or an entry's record name: a group code follows it,
  // and from there codes and values alternate.
  for (;;) {
    if (!in.next(line)) raise_not_dxf(in);
    if (line == "ENTITIES") break;
    if (line == "LAYER") {
      for (;;) {
        in.require(line, in_table);
        const int code = detail::group_number(trim_spaces(line));
        in.require(line, in_table);
        if (code == group::Start && trim_spaces(line) == "ENDTAB") break;
        if (code == group::Name) add_layer(std::string(line), seen);
      }
      break;
    }
  }
  if (!m_layers.empty() && !force_scan) return;

  // Entity pass: the value of every group 8. The pass stands after a value (ENTITIES or ENDTAB),
  // so codes and values alternate from here.
  scan_layer_lines<&detail::DxfLineSource::next>(m_services, in, [&](std::string_view code) {
    const bool layer_code = trim_spaces(code) == "8";
    std::string_view value;
    if (in.next(value) && layer_code) add_layer(std::string(value), seen);
  });
}

std::optional<Extents> DxfReader::stated_extents(const std::string& path) const {
  return detail::dxf_header_extents(path);
}

double DxfReader::progress() const {
  if (!m_in.is_open()) return 0;
  return file_progress(m_in.block_position() * 128, m_in.file_length());
}

std::string_view DxfReader::next_value(const char* kind) {
  std::string_view value;
  m_in.require(value, kind);
  return value;
}

double DxfReader::strict_value(const char* kind) {
  const std::string_view value = next_value(kind);  // read before Here() names its line
  return parse_strict(value, m_in.here());
}

std::int32_t DxfReader::strict_integer(const char* kind) {
  const double value = strict_value(kind);
  return round_to_int32(value, m_in.here());
}

template <typename OnGroup>
std::string_view DxfReader::read_groups(const char* kind, OnGroup on_group) {
  for (;;) {
    const CodeLine line = next_code(kind);
    if (line.code == group::Start) return line.text;
    if (!on_group(line.code)) next_value(kind);
  }
}

bool DxfReader::common_group(int code, Entity& e, const char* kind) {
  if (code == group::LineStyle) {
    e.line_style.assign(next_value(kind));
    return true;
  }
  if (code == group::Layer) {
    // Every vertex repeats its polyline's layer: the name is copied only when it differs.
    const std::string_view layer = trim_spaces(next_value(kind));
    if (e.layer != layer) e.layer.assign(layer);
    return true;
  }
  return false;
}

void DxfReader::append_coordinate(int axis, Entity& e, const char* kind) {
  const double value = parse_lenient(next_value(kind));
  switch (axis) {
    case 1: e.set_x(e.last_x() + 1, value); break;
    case 2: e.set_y(e.last_y() + 1, value); break;
    default: e.set_z(e.last_z() + 1, static_cast<float>(value)); break;
  }
}

void DxfReader::colour_group(const char* kind) { m_colour = detail::dxf_colour_number(parse_lenient(next_value(kind))); }

bool DxfReader::point_group(int code, Entity& e, const char* kind) {
  switch (code) {
    case group::X: case group::Y: case group::Z:
      append_coordinate(code / 10, e, kind);
      return true;
    case group::Colour:
      colour_group(kind);
      return true;
    default:
      return common_group(code, e, kind);
  }
}

std::string_view DxfReader::read_line(Entity& e) {
  constexpr const char* kind = "inside a LINE entity";
  e.kind = kind::Lines;
  return read_groups(kind, [&](int code) {
    if (code == group::X2 || code == group::Y2 || code == group::Z2) {
      append_coordinate(code / 10, e, kind);  // the end point is the second vertex
      return true;
    }
    return point_group(code, e, kind);
  });
}

std::string_view DxfReader::read_point(Entity& e) {
  constexpr const char* kind = "inside a POINT entity";
  e.kind = kind::Points;
  e.text = "NOSTATUS";
  return read_groups(kind, [&](int code) { return point_group(code, e, kind); });
}

std::string_view DxfReader::read_insert(Entity& e) {
  constexpr const char* kind = "inside an INSERT entity";
  e.kind = kind::Points;
  return read_groups(kind, [&](int code) {
    if (code == group::Name) {
      e.text.assign(trim_spaces(next_value(kind)));
      return true;
    }
    return point_group(code, e, kind);
  });
}

std::string_view DxfReader::read_circle(Entity& e, bool arc) {
  const char* kind = arc ? "inside an ARC entity" : "inside a CIRCLE entity";
  e.kind = arc ? kind::Arc : kind::Circle;
  return read_groups(kind, [&](int code) {
    if (code == group::Size) {
      e.radius = static_cast<float>(strict_value(kind));
    } else if (arc && code == group::Angle) {
      e.start_angle = static_cast<float>(strict_value(kind));
    } else if (arc && code == group::EndAngle) {
      e.end_angle = static_cast<float>(strict_value(kind));
    } else {
      return point_group(code, e, kind);
    }
    return true;
  });
}

std::string_view DxfReader::read_text(Entity& e) {
  constexpr const char* kind = "inside a TEXT entity";
  e.kind = kind::Text;
  e.justification = 0x10;
  return read_groups(kind, [&](int code) {
    switch (code) {
      case group::Text:
        e.text.assign(next_value(kind));
        return true;
      case group::X2: case group::Y2: case group::Z2: {
        // The alignment point replaces the insertion point (or is the first, when none came).
        const double value = parse_lenient(next_value(kind));
        if (code == group::X2) e.set_x(e.last_x() < 0 ? 0 : e.last_x(), value);
        else if (code == group::Y2) e.set_y(e.last_y() < 0 ? 0 : e.last_y(), value);
        else e.set_z(e.last_z(), static_cast<float>(value));
        return true;
      }
      case group::Size:
        e.text_size = strict_integer(kind);
        return true;
      case group::Angle:
        e.text_angle = strict_value(kind);
        return true;
      case group::HorizontalJust: {
        const auto h = static_cast<std::uint8_t>(strict_integer(kind) & 0x0F);
        e.justification = static_cast<std::uint8_t>((e.justification & 0xF0) | h);
        return true;
      }
      case group::VerticalJust: {
        const auto v = static_cast<std::uint8_t>(strict_integer(kind) & 0x0F);
        e.justification = static_cast<std::uint8_t>((v << 4) | (e.justification & 0x0F));
        return true;
      }
      default:
        return point_group(code, e, kind);
    }
  });
}

std::string_view DxfReader::read_lwpolyline(Entity& e) {
  constexpr const char* kind = "inside an LWPOLYLINE or SPLINE entity";
  e.kind = kind::Polyline;
  return read_groups(kind, [&](int code) {
    if (code == group::Flags) {
      if (low_bit(parse_lenient(next_value(kind)))) e.closed = 1;
      return true;
    }
    return point_group(code, e, kind);
  });
}

std::string_view DxfReader::read_polyline(Entity& e) {
  constexpr const char* kind = "inside a POLYLINE entity";
  e.kind = kind::Polyline;
  bool remove_faces = false;
  for (;;) {
    if (const auto seqend = read_polyline_groups(e, kind)) return *seqend;
    if (const auto seqend = read_vertex(e, kind, remove_faces)) return *seqend;
  }
}

std::optional<std::string_view> DxfReader::read_polyline_groups(Entity& e, const char* kind) {
  for (;;) {
    const CodeLine line = next_code(kind);
    // After a code 0 the record name (VERTEX) is read as a code of the vertex and passes.
    if (line.code == group::Start) return std::nullopt;
    if (line.code < 0) {
      const std::string_view word = trim_spaces(line.text);
      if (is_word(word, "VERTEX")) return std::nullopt;
      if (is_word(word, "SEQEND")) return line.text;
    }
    switch (line.code) {
      case group::Colour:
        colour_group(kind);
        break;
      case group::Flags:
        e.closed = low_bit(parse_lenient(next_value(kind))) ? 1 : 0;
        break;
      default:
        if (!common_group(line.code, e, kind)) next_value(kind);
    }
  }
}

std::optional<std::string_view> DxfReader::read_vertex(Entity& e, const char* kind, bool& remove_faces) {
  // Unlisted codes do not read a value line: the value is taken as the next code.
  for (;;) {
    const CodeLine line = next_code(kind);
    switch (line.code) {
      case group::Start:
        if (remove_faces) e.remove_last_vertex();
        return std::nullopt;
      case group::X: case group::Y: case group::Z:
        append_coordinate(line.code / 10, e, kind);
        break;
      case group::Colour:
        colour_group(kind);
        break;
      case group::Handle: case group::Flags:
        next_value(kind);
        break;
      case group::LineStyle: case group::Layer:
        common_group(line.code, e, kind);
        break;
      default:
        if (line.code >= group::MeshFirst && line.code <= group::MeshLast) {
          if (parse_lenient(next_value(kind)) < 0) remove_faces = true;
        } else if (line.code < 0 && is_word(trim_spaces(line.text), "SEQEND")) {
          // A POLYLINE without vertices: SEQEND follows its header's code 0 directly.
          return line.text;
        }
    }
  }
}

std::string_view DxfReader::read_entity(DxfKind kind, Entity& e) {
  switch (kind) {
    case DxfKind::Polyline: return read_polyline(e);
    case DxfKind::Line: return read_line(e);
    case DxfKind::Point: return read_point(e);
    case DxfKind::Insert: return read_insert(e);
    case DxfKind::Circle: return read_circle(e, false);
    case DxfKind::Arc: return read_circle(e, true);
    case DxfKind::LwPolyline: case DxfKind::Spline: return read_lwpolyline(e);
    case DxfKind::Text: case DxfKind::Attrib: return read_text(e);
  }
  return {};
}

std::string_view DxfReader::read_up_to_entities() {
  m_layer_colours.clear();
  m_colour_layer_known = false;
  bool after_start = false;  // the line before was a group code 0: this one is a record name
  std::string_view line;
  for (;;) {
    if (!m_in.next(line)) raise_not_dxf(m_in);
    while (after_start && is_word(trim_spaces(line), "LAYER")) line = read_layer_entry();
    if (i_equals(line, "ENTITIES")) return line;
    after_start = trim_spaces(line) == "0";
  }
}

std::string_view DxfReader::read_layer_entry() {
  constexpr const char* kind = "inside a LAYER table entry";
  std::string name;
  int colour = -1;
  for (;;) {
    const int code = next_code(kind).code;
    const std::string_view value = next_value(kind);
    if (code == group::Start) {
      if (!name.empty())
        m_layer_colours[ascii_upper(name)] = colour >= 1 && colour <= 255 ? static_cast<std::uint8_t>(colour) : 7;
      return value;
    }
    if (code == group::Name) name.assign(trim_spaces(value));
    // A layer switched off has a negative number; its colour is the number's size.
    if (code == group::Colour) colour = detail::dxf_colour_number(parse_lenient(value));
  }
}

std::uint8_t DxfReader::layer_colour(const std::string& layer) {
  if (!m_colour_layer_known || layer != m_colour_layer) {
    // Layer names compare without regard to letter case in DXF.
    const auto found = m_layer_colours.find(ascii_upper(layer));
    m_colour_layer = layer;
    m_colour_layer_known = true;
    m_colour_of_layer = found == m_layer_colours.end() ? 7 : found->second;
  }
  return m_colour_of_layer;
}

void DxfReader::next_entity(Entity& entity) {
  if (!m_in.is_open()) return;
  m_colour = -1;
  std::string_view line;
  if (!m_started) {
    line = read_up_to_entities();
    m_started = true;
  } else {
    if (m_in.at_end()) return;  // nothing is left: no vertex, nothing read
    line = m_pending;
  }
  for (;;) {
    const std::string_view word = trim_spaces(line);
    // Entity names are 3 to 10 letters; longer lines need no upper-casing to be ruled out.
    const auto kind = word.size() >= 3 && word.size() <= 10 ? detail::find_dxf_kind(ascii_upper(std::string(word)))
                                                            : std::nullopt;
    if (kind) {
      line = read_entity(*kind, entity);
      break;
    }
    if (!m_in.next(line)) break;
    m_services.process_events();
    if ((line == "  0" && entity.last_vertex() > 0) || m_in.at_end()) break;
  }
  // The line that ended the entity starts the next call; the buffer it shows moves on before then.
  if (line.data() != m_pending.data()) m_pending.assign(line);
  entity.code = code_for_layer(m_layers, m_codes, entity.layer);
  entity.colour_index = m_colour < 0 || m_colour == detail::kByLayer ? layer_colour(entity.layer)
                                                                     : static_cast<std::uint8_t>(m_colour);
  entity.rgb = m_colours.rgb_for(entity.colour_index);
}

}  // namespace quillon
