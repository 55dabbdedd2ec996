#pragma once
// The DXF words and group codes the reader and the writer share.
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillon::detail {

// The entity records the reader turns into entities.
enum class DxfKind : std::uint8_t { Polyline, Line, Point, Insert, Circle, Arc, LwPolyline, Spline, Text, Attrib };

struct DxfEntityName {
  std::string_view name;
  DxfKind kind;
};

// Matched against a line upper-cased and trimmed. ELLIPSE and every other record are skipped.
inline constexpr DxfEntityName kDxfEntityNames[] = {
    {"POLYLINE", DxfKind::Polyline}, {"LINE", DxfKind::Line},         {"POINT", DxfKind::Point},
    {"INSERT", DxfKind::Insert},     {"CIRCLE", DxfKind::Circle},     {"ARC", DxfKind::Arc},
    {"LWPOLYLINE", DxfKind::LwPolyline}, {"SPLINE", DxfKind::Spline}, {"TEXT", DxfKind::Text},
    {"ATTRIB", DxfKind::Attrib},
};

inline std::optional<DxfKind> find_dxf_kind(std::string_view keyword) {
  for (const auto& entry : kDxfEntityNames)
    if (entry.name == keyword) return entry.kind;
  return std::nullopt;
}

// Group codes by meaning.
namespace group {
inline constexpr int Start = 0;  // record name follows
inline constexpr int Text = 1;
inline constexpr int Name = 2;   // block name, table entry name, section name
inline constexpr int Description = 3;
inline constexpr int Handle = 5;
inline constexpr int LineStyle = 6;
inline constexpr int Layer = 8;
inline constexpr int Variable = 9;  // header variable name
inline constexpr int X = 10;
inline constexpr int Y = 20;
inline constexpr int Z = 30;
inline constexpr int X2 = 11;  // LINE end point, TEXT alignment point
inline constexpr int Y2 = 21;
inline constexpr int Z2 = 31;
inline constexpr int Size = 40;  // radius, text height
inline constexpr int Angle = 50;  // text angle, arc start angle
inline constexpr int EndAngle = 51;
inline constexpr int Colour = 62;
inline constexpr int Flags = 70;
inline constexpr int MeshFirst = 71;  // polyface mesh vertex indices 71..74
inline constexpr int MeshLast = 74;
inline constexpr int HorizontalJust = 72;
inline constexpr int VerticalJust = 73;
}  // namespace group

// The canonical text of a group code line ("8", " 62" trimmed), as a number; -1 for any other
// text, so "08" or "8a" is not group 8.
inline int group_number(std::string_view trimmed) {
  if (trimmed.empty() || trimmed.size() > 4) return -1;
  if (trimmed.size() > 1 && trimmed.front() == '0') return -1;
  int n = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace quillon::detail
