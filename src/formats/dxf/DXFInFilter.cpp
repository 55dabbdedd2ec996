/*
 * Turns the records of a DXF text file into tEntity values, one for each GetNextEntity call.
 * set_filename comes first: it checks the line ends, opens the input and, when m_layered is set,
 * collects the layer names in a pass of its own. GetNextEntity then searches for an entity name
 * and hands over to the read function of that kind, which takes groups until the record ends. The
 * line that stopped it is kept in m_pending, where the next call goes on. The layer code and RGB
 * are filled in last, from the layer and colour just read.
 */
#include "formats/dxf/DXFInFilter.h"

#include <cmath>

#include "core/LineEndCheck.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace detail {

// The sign is dropped and halves round to even; a value above 255, or any value with reduce set,
// is then taken modulo 255. So -7 gives 7 and 256 gives 1, while 255 stays 255 unless reduced,
// when it becomes 0. Infinities and NaN give 0, as the cast needs a finite number.
std::uint8_t DxfColourByte(double value, bool reduce) {
  if (!std::isfinite(value)) return 0;
  double n = RoundHalfEven(std::fabs(value));
  if (reduce || n > 255) n = std::fmod(n, 255.0);
  return static_cast<std::uint8_t>(n);
}

}  // namespace detail

namespace {

using detail::DxfKind;
namespace group = detail::group;

// Whether a trimmed line is the record name word (upper case), in any letter case. The length and
// the usual upper-case spelling are tested first, so most lines never need the letter-case compare.
bool is_word(std::string_view trimmed, std::string_view word) {
  return trimmed.size() == word.size() && (trimmed == word || IEquals(trimmed, word));
}

// The line without its leading and trailing spaces; inline, as every group code line comes here.
inline std::string_view trim_line(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

// Flags (group 70) are read leniently; only their low bit is used.
bool low_bit(double value) {
  // The bound keeps the cast to long long in range. A value of 129 gives true, 128 gives false.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return false;
  return (static_cast<long long>(RoundHalfEven(value)) & 1) != 0;
}

}  // namespace

DXFInFilter::DXFInFilter(Services& services) : m_services(services), m_colours(services.ProgramFolder()) {}

DXFInFilter::~DXFInFilter() = default;

void DXFInFilter::set_filename(const std::string& path) {
  if (!FileExists(path)) throw QuillonError(err::FileAccess, "DXFInFilter", "File not found", ErrorLocation{path});
  const std::string name = CheckUnixLineEnds(path, m_services);
  // The old input and its carried-over line are dropped before the check's answer is used, so
  // after a cancel GetNextEntity finds no open file and returns at once.
  m_in.Close();
  m_started = false;
  m_pending.clear();
  if (name.empty()) {
    // Cancel in the line-end question: there is nothing to read.
    m_filename.clear();
    throw QuillonError(err::FileAccess, "DXFInFilter", "The conversion was cancelled at the line-end check",
                       ErrorLocation{path});
  }
  m_filename = name;
  if (!m_in.Open(m_filename))
    throw QuillonError(err::FileAccess, "DXFInFilter", "Cannot open the file", ErrorLocation{m_filename});
  if (m_layered) scan_layers();
}

// Keeps the layers in the order they are first met; names that differ only in letter case count as
// two.
void DXFInFilter::add_layer(const std::string& name, std::unordered_set<std::string>& seen) {
  if (seen.insert(name).second) m_layers.Add(name);
}

void DXFInFilter::scan_layers() {
  m_layers.Clear();
  std::unordered_set<std::string> seen;
  // A second source on the same file, so that m_in stays at the start for GetNextEntity.
  detail::DxfLineSource in;
  if (!in.Open(m_filename))
    throw QuillonError(err::FileAccess, "DXFInFilter", "Cannot open the file", ErrorLocation{m_filename});
  const char* reading = "before its ENTITIES section or LAYER table";
  std::string_view line;
  // Header pass: the names after "  2" lines of the LAYER table, up to its ENDTAB.
  for (;;) {
    in.Require(line, reading);
    if (line == "ENTITIES") break;
    if (line == "LAYER") {
      for (;;) {
        in.Require(line, "inside the LAYER table");
        if (line == "ENDTAB") break;
        if (line == "  2") {
          in.Require(line, "inside the LAYER table");
          add_layer(std::string(line), seen);
        }
      }
      break;
    }
  }
  // Names from the table are enough unless ForceScan is set; seen then keeps them from being added
  // again. The entity pass goes on from the line where the header pass stopped.
  if (!m_layers.empty() && !ForceScan) return;

  // Entity pass: the value after every line that reads 8, code or not.
  const auto window = m_services.ShowScanWindow(ScanKind::Layers);
  double maximum = static_cast<double>(in.Length());
  if (window) window->SetMaximum(maximum);
  while (in.Next(line)) {
    const double position = in.Loc() * 128;
    if (window) {
      // The maximum is raised before the value is set, so the window is not given a position
      // beyond its range.
      if (maximum < position) {
        maximum = position;
        window->SetMaximum(maximum);
      }
      window->SetValue(position);
    }
    if (TrimSpaces(line) == "8" && in.Next(line)) add_layer(std::string(line), seen);
    m_services.ProcessEvents();
  }
}

double DXFInFilter::Progress() const {
  if (!m_in.IsOpen()) return 0;
  const auto length = m_in.Length();
  if (length <= 0) return 100;
  // Loc() counts units of 128 bytes, and 12800 is 128 times 100 percent: 10 units of a 2560-byte
  // file give 50.
  const double share = m_in.Loc() * 12800 / static_cast<double>(length);
  return share > 100 ? 100 : share;
}

// The returned view shows the reader's buffer, so callers must be done with the code line before
// they read its value.
std::string_view DXFInFilter::next_code(const char* kind) {
  m_in.Require(m_line, kind);
  return trim_line(m_line);
}

std::string_view DXFInFilter::next_value(const char* kind) {
  m_in.Require(m_value, kind);
  return m_value;
}

double DXFInFilter::strict_value(const char* kind) {
  const std::string_view value = next_value(kind);  // read before Here() names its line
  return ParseStrict(value, m_in.Here());
}

std::int32_t DXFInFilter::strict_integer(const char* kind) {
  const double value = strict_value(kind);
  return RoundToInt32(value, m_in.Here());
}

// Reads code and value lines in pairs until code 0, which stays in m_line for GetNextEntity to
// carry over. on_group must return true exactly when it has read the value itself; a false makes
// this loop skip the value, and a wrong answer would shift every later pair by one line.
template <typename OnGroup>
void DXFInFilter::read_groups(const char* kind, OnGroup on_group) {
  for (;;) {
    const int code = detail::GroupNumber(next_code(kind));
    if (code == group::Start) return;
    if (!on_group(code)) next_value(kind);
  }
}

// True means the value line was consumed. The line style keeps its spaces, while the layer name is
// trimmed.
bool DXFInFilter::common_group(int code, tEntity& e, const char* kind) {
  if (code == group::LineStyle) {
    e.LineStyle.assign(next_value(kind));
    return true;
  }
  if (code == group::Layer) {
    // Every vertex repeats its polyline's layer: the name is copied only when it differs.
    const std::string_view layer = trim_line(next_value(kind));
    if (e.Layer != layer) e.Layer.assign(layer);
    return true;
  }
  return false;
}

// The axis is the group code divided by 10, so 10 and 11 both give 1, an x. XCount() and its
// companions act as the index of the last value, hence the + 1. Each axis advances alone, so the
// vertices line up only when each of them gives the same axes.
void DXFInFilter::append_coordinate(int axis, tEntity& e, const char* kind) {
  const double value = ParseLenient(next_value(kind));
  switch (axis) {
    case 1: e.set_x(e.XCount() + 1, value); break;
    case 2: e.set_Y(e.YCount() + 1, value); break;
    default: e.set_Z(e.ZCount() + 1, static_cast<float>(value)); break;
  }
}

bool DXFInFilter::point_group(int code, tEntity& e, const char* kind, ColourRule colour) {
  switch (code) {
    case group::X: case group::Y: case group::Z:
      append_coordinate(code / 10, e, kind);
      return true;
    case group::Colour:
      // Returning false leaves the value unread for read_groups to skip, and e.Colour stays as it
      // was.
      if (colour == ColourRule::None) return false;
      e.Colour = detail::DxfColourByte(ParseLenient(next_value(kind)), colour == ColourRule::Reduced);
      return true;
    default:
      return common_group(code, e, kind);
  }
}

void DXFInFilter::read_line(tEntity& e) {
  constexpr const char* kind = "inside a LINE entity";
  e.bType = kind::Lines;
  read_groups(kind, [&](int code) {
    // This works because the start point's groups come before those of the end point.
    if (code == group::X2 || code == group::Y2 || code == group::Z2) {
      append_coordinate(code / 10, e, kind);  // the end point is the second vertex
      return true;
    }
    return point_group(code, e, kind, ColourRule::AsRead);
  });
}

void DXFInFilter::read_point(tEntity& e) {
  constexpr const char* kind = "inside a POINT entity";
  e.bType = kind::Points;
  e.Text = "NOSTATUS";
  read_groups(kind, [&](int code) { return point_group(code, e, kind, ColourRule::AsRead); });
}

void DXFInFilter::read_insert(tEntity& e) {
  constexpr const char* kind = "inside an INSERT entity";
  e.bType = kind::Points;
  read_groups(kind, [&](int code) {
    // The block name becomes the text of the point, and the insertion point its only position.
    if (code == group::Name) {
      e.Text.assign(TrimSpaces(next_value(kind)));
      return true;
    }
    return point_group(code, e, kind, ColourRule::None);
  });
}

void DXFInFilter::read_circle(tEntity& e, bool arc) {
  const char* kind = arc ? "inside an ARC entity" : "inside a CIRCLE entity";
  e.bType = arc ? kind::Arc : kind::Circle;
  read_groups(kind, [&](int code) {
    if (code == group::Size) {
      e.Rad = static_cast<float>(strict_value(kind));
    } else if (arc && code == group::Angle) {
      e.AngStart = static_cast<float>(strict_value(kind));
    } else if (arc && code == group::EndAngle) {
      e.AngEnd = static_cast<float>(strict_value(kind));
    } else {
      return point_group(code, e, kind, ColourRule::AsRead);
    }
    return true;
  });
}

void DXFInFilter::read_text(tEntity& e) {
  constexpr const char* kind = "inside a TEXT entity";
  e.bType = kind::Text;
  // The high four bits hold the vertical and the low four the horizontal justification; without a
  // vertical group the high part stays 1.
  e.TextJust = 0x10;
  read_groups(kind, [&](int code) {
    switch (code) {
      case group::Text:
        e.Text.assign(next_value(kind));
        return true;
      case group::X2: case group::Y2: case group::Z2: {
        // The alignment point replaces the insertion point (or is the first, when none came).
        const double value = ParseLenient(next_value(kind));
        if (code == group::X2) e.set_x(e.XCount() < 0 ? 0 : e.XCount(), value);
        else if (code == group::Y2) e.set_Y(e.YCount() < 0 ? 0 : e.YCount(), value);
        else e.set_Z(e.ZCount(), static_cast<float>(value));
        return true;
      }
      case group::Size:
        e.TextSize = strict_integer(kind);
        return true;
      case group::Angle:
        e.TextAng = strict_value(kind);
        return true;
      case group::HorizontalJust: {
        // Each justification replaces its own half, so their order does not matter: horizontal 2
        // turns 0x10 into 0x12, and vertical 3 then makes it 0x32.
        const auto h = static_cast<std::uint8_t>(strict_integer(kind) & 0x0F);
        e.TextJust = static_cast<std::uint8_t>((e.TextJust & 0xF0) | h);
        return true;
      }
      case group::VerticalJust: {
        const auto v = static_cast<std::uint8_t>(strict_integer(kind) & 0x0F);
        e.TextJust = static_cast<std::uint8_t>((v << 4) | (e.TextJust & 0x0F));
        return true;
      }
      default:
        return point_group(code, e, kind, ColourRule::Reduced);
    }
  });
}

void DXFInFilter::read_lwpolyline(tEntity& e) {
  constexpr const char* kind = "inside an LWPOLYLINE or SPLINE entity";
  e.bType = kind::Polyline;
  read_groups(kind, [&](int code) {
    if (code == group::Flags) {
      // Closed is only ever set here, so the caller must pass an entity in which it is clear.
      if (low_bit(ParseLenient(next_value(kind)))) e.Closed = 1;
      return true;
    }
    return point_group(code, e, kind, ColourRule::AsRead);
  });
}

// Works in two states. The header state reads the polyline's own groups, and code 0 moves on to
// the vertex state. There, code 0 ends a vertex and goes back to the header state, where the
// record name decides: VERTEX begins another vertex, SEQEND ends the polyline. On return m_line
// holds SEQEND rather than a code 0, and the next GetNextEntity call passes over it.
void DXFInFilter::read_polyline(tEntity& e) {
  constexpr const char* kind = "inside a POLYLINE entity";
  e.bType = kind::Polyline;
  bool in_vertex = false;
  bool remove_faces = false;  // a negative mesh index was seen: face records are not vertices
  for (;;) {
    const std::string_view line = next_code(kind);
    const int code = detail::GroupNumber(line);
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
          e.Colour = detail::DxfColourByte(ParseLenient(next_value(kind)), true);
          break;
        case group::Flags:
          e.Closed = low_bit(ParseLenient(next_value(kind))) ? 1 : 0;
          break;
        default:
          // The header's own coordinates end up here and are skipped, since they are a dummy point
          // and not a vertex.
          if (!common_group(code, e, kind)) next_value(kind);
      }
      continue;
    }
    // Vertex state: unlisted codes do not read a value line; the value is taken as the next code.
    switch (code) {
      case group::Start:
        // A face record's coordinates were appended like any others, so they are taken back when
        // the record ends. The flag stays set because the face records follow all real vertices of
        // the mesh.
        if (remove_faces) e.RemoveLastVertex();
        in_vertex = false;
        break;
      case group::X: case group::Y: case group::Z:
        append_coordinate(code / 10, e, kind);
        break;
      case group::Colour:
        e.Colour = detail::DxfColourByte(ParseLenient(next_value(kind)), false);
        break;
      // These values must be consumed, because they could pass for codes: a handle of 10 would
      // look like an x coordinate, and a flag value of 0 would end the vertex early.
      case group::Handle: case group::Flags:
        next_value(kind);
        break;
      case group::LineStyle: case group::Layer:
        common_group(code, e, kind);
        break;
      default:
        if (code >= group::MeshFirst && code <= group::MeshLast) {
          if (ParseLenient(next_value(kind)) < 0) remove_faces = true;
        } else if (code < 0 && is_word(line, "SEQEND")) {
          // A POLYLINE without vertices: SEQEND follows its header's code 0 directly.
          return;
        }
    }
  }
}

void DXFInFilter::read_entity(DxfKind kind, tEntity& e) {
  switch (kind) {
    case DxfKind::Polyline: read_polyline(e); break;
    case DxfKind::Line: read_line(e); break;
    case DxfKind::Point: read_point(e); break;
    case DxfKind::Insert: read_insert(e); break;
    case DxfKind::Circle: read_circle(e, false); break;
    case DxfKind::Arc: read_circle(e, true); break;
    // A SPLINE's control points are taken as plain vertices; no curve is computed from them.
    case DxfKind::LwPolyline: case DxfKind::Spline: read_lwpolyline(e); break;
    case DxfKind::Text: case DxfKind::Attrib: read_text(e); break;
  }
}

void DXFInFilter::GetNextEntity(tEntity& entity) {
  if (!m_in.IsOpen()) return;
  if (!m_started) {
    for (;;) {
      m_in.Require(m_line, "without an ENTITIES section");
      if (IEquals(m_line, "ENTITIES")) break;
    }
    m_started = true;
  } else {
    // Callers can tell the end of the file by an entity that comes back without vertices.
    if (m_in.AtEnd()) return;  // nothing is left: no vertex, nothing read
    m_line = m_pending;
  }
  for (;;) {
    const std::string_view word = TrimSpaces(m_line);
    // Entity names are 3 to 10 letters; longer lines need no upper-casing to be ruled out.
    const auto kind = word.size() >= 3 && word.size() <= 10 ? detail::FindDxfKind(AsciiUpper(std::string(word)))
                                                            : std::nullopt;
    if (kind) {
      read_entity(*kind, entity);
      break;
    }
    if (!m_in.Next(m_line)) break;
    m_services.ProcessEvents();
    // At the end of the file no groups can follow the line just read, so it is not looked up as an
    // entity name.
    if ((m_line == "  0" && entity.PointCount() > 0) || m_in.AtEnd()) break;
  }
  // m_line may show the reader's buffer, which the next read overwrites, so it is copied to last
  // until the next call. When nothing was read it still shows m_pending, and no copy is needed.
  if (m_line.data() != m_pending.data()) m_pending.assign(m_line);
  // Done after the search, when the layer and colour groups have been read.
  entity.CDFCode = CodeForLayer(m_layers, m_codes, entity.Layer);
  entity.RGB = m_colours.Colour(entity.Colour);
}

}  // namespace quillon
