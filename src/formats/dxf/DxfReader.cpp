#include "formats/dxf/DxfReader.h"

#include <cmath>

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

// The line without its leading and trailing spaces; inline, as every group code line comes here.
inline std::string_view trim_line(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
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
  if (name.empty()) {
    // Cancel in the line-end question: there is nothing to read.
    m_filename.clear();
    throw QuillonError(err::UserInterrupt, "DxfReader", "The conversion was cancelled at the line-end check",
                       ErrorLocation{path});
  }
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
        const int code = detail::group_number(trim_line(line));
        in.require(line, in_table);
        if (code == group::Start && trim_line(line) == "ENDTAB") break;
        if (code == group::Name) add_layer(std::string(line), seen);
      }
      break;
    }
  }
  if (!m_layers.empty() && !force_scan) return;

  // Entity pass: the value of every group 8. The pass stands after a value (ENTITIES or ENDTAB),
  // so codes and values alternate from here.
  const auto window = m_services.show_scan_window(ScanKind::Layers);
  double maximum = static_cast<double>(in.length());
  if (window) window->set_maximum(maximum);
  while (in.next(line)) {
    const bool layer_code = trim_line(line) == "8";
    if (!in.next(line)) break;
    const double position = in.block_position() * 128;
    if (window) {
      if (maximum < position) {
        maximum = position;
        window->set_maximum(maximum);
      }
      window->set_value(position);
    }
    if (layer_code) add_layer(std::string(line), seen);
    m_services.process_events();
  }
}

std::optional<Extents> DxfReader::stated_extents(const std::string& path) const {
  return detail::dxf_header_extents(path);
}

double DxfReader::progress() const {
  if (!m_in.is_open()) return 0;
  const auto length = m_in.length();
  if (length <= 0) return 100;
  const double share = m_in.block_position() * 12800 / static_cast<double>(length);
  return share > 100 ? 100 : share;
}

std::string_view DxfReader::next_code(const char* kind) {
  m_in.require(m_line, kind);
  return trim_line(m_line);
}

std::string_view DxfReader::next_value(const char* kind) {
  m_in.require(m_value, kind);
  return m_value;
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
void DxfReader::read_groups(const char* kind, OnGroup on_group) {
  for (;;) {
    const int code = detail::group_number(next_code(kind));
    if (code == group::Start) return;
    if (!on_group(code)) next_value(kind);
  }
}

bool DxfReader::common_group(int code, Entity& e, const char* kind) {
  if (code == group::LineStyle) {
    e.line_style.assign(next_value(kind));
    return true;
  }
  if (code == group::Layer) {
    // Every vertex repeats its polyline's layer: the name is copied only when it differs.
    const std::string_view layer = trim_line(next_value(kind));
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

void DxfReader::read_line(Entity& e) {
  constexpr const char* kind = "inside a LINE entity";
  e.kind = kind::Lines;
  read_groups(kind, [&](int code) {
    if (code == group::X2 || code == group::Y2 || code == group::Z2) {
      append_coordinate(code / 10, e, kind);  // the end point is the second vertex
      return true;
    }
    return point_group(code, e, kind);
  });
}

void DxfReader::read_point(Entity& e) {
  constexpr const char* kind = "inside a POINT entity";
  e.kind = kind::Points;
  e.text = "NOSTATUS";
  read_groups(kind, [&](int code) { return point_group(code, e, kind); });
}

void DxfReader::read_insert(Entity& e) {
  constexpr const char* kind = "inside an INSERT entity";
  e.kind = kind::Points;
  read_groups(kind, [&](int code) {
    if (code == group::Name) {
      e.text.assign(trim_spaces(next_value(kind)));
      return true;
    }
    return point_group(code, e, kind);
  });
}

void DxfReader::read_circle(Entity& e, bool arc) {
  const char* kind = arc ? "inside an ARC entity" : "inside a CIRCLE entity";
  e.kind = arc ? kind::Arc : kind::Circle;
  read_groups(kind, [&](int code) {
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

void DxfReader::read_text(Entity& e) {
  constexpr const char* kind = "inside a TEXT entity";
  e.kind = kind::Text;
  e.justification = 0x10;
  read_groups(kind, [&](int code) {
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

void DxfReader::read_lwpolyline(Entity& e) {
  constexpr const char* kind = "inside an LWPOLYLINE or SPLINE entity";
  e.kind = kind::Polyline;
  read_groups(kind, [&](int code) {
    if (code == group::Flags) {
      if (low_bit(parse_lenient(next_value(kind)))) e.closed = 1;
      return true;
    }
    return point_group(code, e, kind);
  });
}

void DxfReader::read_polyline(Entity& e) {
  constexpr const char* kind = "inside a POLYLINE entity";
  e.kind = kind::Polyline;
  bool in_vertex = false;
  bool remove_faces = false;  // a negative mesh index was seen: face records are not vertices
  for (;;) {
    const std::string_view line = next_code(kind);
    const int code = detail::group_number(line);
    if (!in_vertex) {
      if (code == group::Start) {
        // The record name after it (VERTEX) is read as a code of the vertex state and passes.
        in_vertex = true;
        continue;
      }
      if (code < 0) {
        if (is_word(line, "VERTEX")) {
          in_vertex = true;
          continue;
        }
        if (is_word(line, "SEQEND")) return;
      }
      switch (code) {
        case group::Colour:
          colour_group(kind);
          break;
        case group::Flags:
          e.closed = low_bit(parse_lenient(next_value(kind))) ? 1 : 0;
          break;
        default:
          if (!common_group(code, e, kind)) next_value(kind);
      }
      continue;
    }
    // Vertex state: unlisted codes do not read a value line; the value is taken as the next code.
    switch (code) {
      case group::Start:
        if (remove_faces) e.remove_last_vertex();
        in_vertex = false;
        break;
      case group::X: case group::Y: case group::Z:
        append_coordinate(code / 10, e, kind);
        break;
      case group::Colour:
        colour_group(kind);
        break;
      case group::Handle: case group::Flags:
        next_value(kind);
        break;
      case group::LineStyle: case group::Layer:
        common_group(code, e, kind);
        break;
      default:
        if (code >= group::MeshFirst && code <= group::MeshLast) {
          if (parse_lenient(next_value(kind)) < 0) remove_faces = true;
        } else if (code < 0 && is_word(line, "SEQEND")) {
          // A POLYLINE without vertices: SEQEND follows its header's code 0 directly.
          return;
        }
    }
  }
}

void DxfReader::read_entity(DxfKind kind, Entity& e) {
  switch (kind) {
    case DxfKind::Polyline: read_polyline(e); break;
    case DxfKind::Line: read_line(e); break;
    case DxfKind::Point: read_point(e); break;
    case DxfKind::Insert: read_insert(e); break;
    case DxfKind::Circle: read_circle(e, false); break;
    case DxfKind::Arc: read_circle(e, true); break;
    case DxfKind::LwPolyline: case DxfKind::Spline: read_lwpolyline(e); break;
    case DxfKind::Text: case DxfKind::Attrib: read_text(e); break;
  }
}

void DxfReader::read_up_to_entities() {
  m_layer_colours.clear();
  m_colour_layer_known = false;
  bool after_start = false;  // the line before was a group code 0: this one is a record name
  for (;;) {
    if (!m_in.next(m_line)) raise_not_dxf(m_in);
    while (after_start && is_word(trim_line(m_line), "LAYER")) read_layer_entry();
    if (i_equals(m_line, "ENTITIES")) return;
    after_start = trim_line(m_line) == "0";
  }
}

void DxfReader::read_layer_entry() {
  constexpr const char* kind = "inside a LAYER table entry";
  std::string name;
  int colour = -1;
  for (;;) {
    const int code = detail::group_number(next_code(kind));
    const std::string_view value = next_value(kind);
    if (code == group::Start) {
      m_line = value;
      break;
    }
    if (code == group::Name) name.assign(trim_line(value));
    // A layer switched off has a negative number; its colour is the number's size.
    if (code == group::Colour) colour = detail::dxf_colour_number(parse_lenient(value));
  }
  if (!name.empty()) m_layer_colours[ascii_upper(name)] = colour >= 1 && colour <= 255 ? static_cast<std::uint8_t>(colour) : 7;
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
  if (!m_started) {
    read_up_to_entities();
    m_started = true;
  } else {
    if (m_in.at_end()) return;  // nothing is left: no vertex, nothing read
    m_line = m_pending;
  }
  for (;;) {
    const std::string_view word = trim_spaces(m_line);
    // Entity names are 3 to 10 letters; longer lines need no upper-casing to be ruled out.
    const auto kind = word.size() >= 3 && word.size() <= 10 ? detail::find_dxf_kind(ascii_upper(std::string(word)))
                                                            : std::nullopt;
    if (kind) {
      read_entity(*kind, entity);
      break;
    }
    if (!m_in.next(m_line)) break;
    m_services.process_events();
    if ((m_line == "  0" && entity.last_vertex() > 0) || m_in.at_end()) break;
  }
  if (m_line.data() != m_pending.data()) m_pending.assign(m_line);
  entity.code = code_for_layer(m_layers, m_codes, entity.layer);
  entity.colour_index = m_colour < 0 || m_colour == detail::kByLayer ? layer_colour(entity.layer)
                                                                     : static_cast<std::uint8_t>(m_colour);
  entity.rgb = m_colours.rgb_for(entity.colour_index);
}

}  // namespace quillon
