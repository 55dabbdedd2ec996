/*
 * Predicts what should come back from a written file and checks what did. plan_round_trip() lets
 * the Planner turn the first read into sets, each with the indexes to write and the entities to
 * expect, already changed by the honoured Model rows. compare_read_back() pairs expected and read
 * entities by position, so the planner must list them in the order the file gives them. Each
 * differing field passes through differ(), which counts it under a Compare row that covers it or
 * else reports it.
 */
#include "roundtrip/RoundTripModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tables/ColourTable.h"
#include "util/Paths.h"

namespace quillon::roundtrip {

namespace {

struct Vertex {
  double x, y;
  float z;
};

Vertex vertex(const Entity& e, std::int32_t i) { return {e.x(i), e.y(i), e.z(i)}; }

// The entity with other vertices; every other field stays.
Entity with_vertices(const Entity& e, const std::vector<Vertex>& vertices) {
  // The copy brings along the fields that clear() leaves alone, and the assignments after it put
  // back those that must survive. If clear() comes to reset a further field, that field needs a
  // line here too, or the expected entities would carry its reset value.
  Entity out = e;
  out.clear();
  out.kind = e.kind;
  out.colour_index = e.colour_index;
  out.start_angle = e.start_angle;
  out.end_angle = e.end_angle;
  out.text_angle = e.text_angle;
  out.text_size = e.text_size;
  out.closed = e.closed;
  for (const Vertex& v : vertices) out.add_vertex(v.x, v.y, v.z);
  return out;
}

std::vector<Vertex> all_vertices(const Entity& e) {
  std::vector<Vertex> out;
  for (std::int32_t i = 0; i <= e.last_vertex(); ++i) out.push_back(vertex(e, i));
  return out;
}

// The letters of a text's justification have no baseline: B (bottom) stands in for it.
std::uint8_t baseline_as_bottom(std::uint8_t justification) {
  // The high four bits hold the vertical position and the low four pass through unchanged: 0x02
  // becomes 0x12, while 0x21 stays as it is.
  return (justification & 0xF0) == 0 ? static_cast<std::uint8_t>(0x10 | (justification & 0x0F)) : justification;
}

// Has one method per format. A row that is not honoured leaves the entity as it was first read, so
// the loss then shows up as a difference. The class keeps references only: the entities and the
// allowances must outlive it.
class Planner {
 public:
  Planner(const std::vector<Entity>& first, const Allowances& allowances) : m_first(first), m_allowances(allowances) {}

  bool rule(std::string_view id) const { return m_allowances.honours(id); }

  std::vector<WrittenSet> asc() const {
    WrittenSet set;
    for (std::size_t i = 0; i < m_first.size(); ++i) {
      const Entity& e = m_first[i];
      // Points are still handed to the writer although nothing is expected of them, so written and
      // expected can differ in length. With the row switched off the point is expected, and its
      // absence shows in the entity count.
      set.written.push_back(i);
      if (e.kind == kind::Points && rule("asc-no-points")) continue;
      Entity expected = e;
      if (e.kind == kind::Text && rule("asc-baseline")) expected.justification = baseline_as_bottom(e.justification);
      set.expected.push_back({std::move(expected), i});
    }
    return {std::move(set)};
  }

  std::vector<WrittenSet> cdf() const {
    WrittenSet set;
    for (std::size_t i = 0; i < m_first.size(); ++i) {
      const Entity& e = m_first[i];
      set.written.push_back(i);
      if (e.kind == kind::Points && rule("cdf-no-points")) continue;
      Entity expected = e;
      if (e.kind == kind::Text) {
        // Skipped altogether, because a header line alone is expected to give no entity on the
        // second read.
        if (trim_spaces(e.text).empty() && rule("cdf-blank-text")) continue;
        // The cut comes before the trim, and the order shows in the result: two spaces and 40
        // letters are cut to two spaces and 32 letters, which leaves 32. Trimming first would
        // leave 34.
        if (rule("cdf-text-columns")) expected.text = std::string(trim_spaces(std::string_view(e.text).substr(0, 34)));
        if (rule("cdf-baseline")) expected.justification = baseline_as_bottom(e.justification);
      }
      set.expected.push_back({std::move(expected), i});
    }
    return {std::move(set)};
  }

  std::vector<WrittenSet> dxf() const {
    WrittenSet set;
    const bool split = rule("dxf-point-per-vertex");
    for (std::size_t i = 0; i < m_first.size(); ++i) {
      const Entity& e = m_first[i];
      set.written.push_back(i);
      // Style and colour are settled on this copy before any splitting, so each piece made from
      // the entity carries them.
      Entity styled = e;
      if (styled.line_style.empty() && rule("dxf-line-style")) styled.line_style = "CONTINUOUS";
      // Black is given 7 directly and does not go through the nearest colour search. An index
      // other than 0 is left alone, whatever the RGB says.
      if (styled.colour_index == 0 && rule("dxf-colour-0"))
        styled.colour_index = styled.rgb == 0 ? 7 : nearest_colour_index(styled.rgb);
      // Each piece keeps the index i of its input entity, so several expected entities can share
      // one source. Reports and Compare rows find their way back through it.
      const auto expect = [&](std::vector<Vertex> vertices) {
        set.expected.push_back({with_vertices(styled, vertices), i});
      };
      switch (e.kind) {
        case kind::Points:
          if (!split) {
            expect(all_vertices(e));
            break;
          }
          // A point entity of three vertices gives three expected entities of one vertex each.
          for (std::int32_t at = 0; at <= e.last_vertex(); ++at) expect({vertex(e, at)});
          break;
        case kind::Lines:
          if (!split) {
            expect(all_vertices(e));
            break;
          }
          // The bound is < and not <= because each step also takes the next vertex. Four vertices
          // give the segments 0-1, 1-2 and 2-3; a line of a single vertex gives none.
          for (std::int32_t at = 0; at < e.last_vertex(); ++at) expect({vertex(e, at), vertex(e, at + 1)});
          break;
        case kind::Polyline: expect(all_vertices(e)); break;
        case kind::Text:
        case kind::Circle:
        // Vertex 0 exists, as RoundTripCheck::read() drops entities without vertices.
        case kind::Arc: expect(rule("dxf-one-point") ? std::vector<Vertex>{vertex(e, 0)} : all_vertices(e)); break;
        default: expect(all_vertices(e)); break;
      }
    }
    return {std::move(set)};
  }

  std::vector<WrittenSet> shp() const {
    WrittenSet lines, points;
    // Shape type 3 is PolyLine and 1 is Point in the Shapefile format. The two kinds go to
    // separate files, which the suffix keeps apart.
    lines.shape_type = 3;
    points.suffix = "_points";
    points.shape_type = 1;
    for (std::size_t i = 0; i < m_first.size(); ++i) {
      Entity e = m_first[i];
      // Cut first and trimmed after, as with the CDF text: spaces at the front use up part of the
      // 47 characters.
      if (rule("shp-desc-width")) e.layer = std::string(trim_spaces(std::string_view(e.layer).substr(0, 47)));
      // This holds for an entity of any kind, so a text with one vertex is expected back as a
      // point too. With the row off, such an entity goes to the line set unless it is a point
      // entity already.
      const bool one_vertex = e.last_vertex() == 0 && rule("shp-one-vertex");
      if (e.kind == kind::Points || one_vertex) {
        points.written.push_back(i);
        Entity point = e;
        point.kind = kind::Points;
        // A Point shape holds one position, so each vertex becomes an entity of its own. Z is set
        // to 0, since the shp row does not hold it.
        for (std::int32_t v = 0; v <= e.last_vertex(); ++v)
          points.expected.push_back({with_vertices(point, {{e.x(v), e.y(v), 0}}), i});
        continue;
      }
      // Listed as written before the kind is looked at: the writer gets texts, circles and arcs as
      // well, without anything being expected for them.
      lines.written.push_back(i);
      // Texts are not written to a PolyLine set. Circles and arcs are drawn as polylines there,
      // but no Shapefile read gives one, so that drawing is not modelled.
      if (e.kind != kind::Lines && e.kind != kind::Polyline) continue;
      std::vector<Vertex> vertices;
      for (std::int32_t v = 0; v <= e.last_vertex(); ++v) vertices.push_back({e.x(v), e.y(v), 0});
      // back() and front() need at least one vertex, which the filter in RoundTripCheck::read()
      // provides. The ends are compared exactly, so a gap of any size adds the closing vertex.
      if (e.closed != 0 && (vertices.back().x != vertices.front().x || vertices.back().y != vertices.front().y) &&
          rule("shp-closing-vertex"))
        vertices.push_back(vertices.front());
      // Must come after the closing step. An open line (0,0), (4,2) becomes (0,0), (2,1), (4,2). A
      // closed figure with the same two vertices already has three by now, (0,0), (4,2), (0,0),
      // and gets no midpoint.
      if (vertices.size() == 2 && rule("shp-midpoint"))
        vertices.insert(vertices.begin() + 1, Vertex{(e.x(0) + e.x(1)) / 2, (e.y(0) + e.y(1)) / 2, 0});
      // Lines are expected back as polylines, whatever their number of vertices.
      e.kind = kind::Polyline;
      lines.expected.push_back({with_vertices(e, vertices), i});
    }
    return {std::move(lines), std::move(points)};
  }

 private:
  const std::vector<Entity>& m_first;
  const Allowances& m_allowances;
};

// to_chars without a precision gives the shortest text that reads back as the same double, so two
// different finite numbers never look alike in a report. That form takes at most 24 characters,
// which the buffer holds.
std::string number_text(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// A string as a report shows it: quoted, bytes outside printable ASCII as \xNN, long ones cut.
std::string quoted(std::string_view s) {
  // The limit counts bytes of the input, not characters of the output: 60 escaped bytes fill 240
  // characters. Quotes and backslashes are escaped too, so a quote appears as \x22 and cannot be
  // taken for the end of the string.
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (s.size() > kShown) out += "...";
  return out + "\"";
}

std::string kind_name(std::uint8_t k) {
  switch (k) {
    case kind::Points: return "points";
    case kind::Lines: return "lines";
    case kind::Polyline: return "polyline";
    case kind::Text: return "text";
    case kind::Circle: return "circle";
    case kind::Arc: return "arc";
    default: return "kind " + std::to_string(k);
  }
}

// The tolerance is relative to the larger number. 1000000 and 1000000.5 agree under Float7, where
// the bound is about 1, and differ under Double15, where it is about 1e-8. There is no absolute
// margin, so 0 matches nothing but 0.
bool same_number(double a, double b, Precision precision) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return true;
  // Infinities have to be turned away here: against an infinite number both the difference and the
  // bound below would be infinite, and any finite value would pass as equal.
  if (precision == Precision::Exact || !std::isfinite(a) || !std::isfinite(b)) return false;
  const double relative = precision == Precision::Double15 ? 1e-14 : 1e-6;
  return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

// Made afresh for each pair of entities. m_source is the entity of the first read, because the
// predicates of the Compare rows judge what the reader gave and not what the planner made of it.
class EntityComparison {
 public:
  EntityComparison(std::string_view format, const FormatFields& fields, const Allowances& allowances,
                   const Entity& source, std::string prefix, Comparison& out)
      : m_format(format), m_fields(fields), m_allowances(allowances), m_source(source), m_prefix(std::move(prefix)),
        m_out(out) {}

  void compare(const Entity& expected, const Entity& got) {
    if (held(kKind) && expected.kind != got.kind) {
      // The other fields of another kind say nothing more.
      differ(kKind, "kind " + kind_name(expected.kind) + " expected, " + kind_name(got.kind) + " read back");
      return;
    }
    compare_vertices(expected, got);
    text_field(kLayer, expected.layer, got.layer);
    text_field(kCode, expected.code, got.code);
    text_field(kLineStyle, expected.line_style, got.line_style);
    number_field(kColourIndex, expected.colour_index, got.colour_index, Precision::Exact);
    number_field(kRgb, expected.rgb, got.rgb, Precision::Exact);
    // Compared as zero or not zero, so 1 on one side and 255 on the other agree.
    if (held(kClosed) && (expected.closed != 0) != (got.closed != 0))
      differ(kClosed, std::string(expected.closed ? "closed" : "open") + " expected, " +
                          (got.closed ? "closed" : "open") + " read back");
    // The expected kind decides which of these fields count. It equals the kind read back, as a
    // mismatch has already returned where the format holds kKind.
    if (expected.kind == kind::Text) {
      text_field(kText, expected.text, got.text);
      number_field(kJustification, expected.justification, got.justification, Precision::Exact);
      number_field(kTextSize, expected.text_size, got.text_size, Precision::Exact);
      number_field(kTextAngle, expected.text_angle, got.text_angle, m_fields.coordinates);
    }
    if (expected.kind == kind::Circle || expected.kind == kind::Arc)
      number_field(kRadius, expected.radius, got.radius, m_fields.singles);
    if (expected.kind == kind::Arc) {
      // Both angles report under the same field, so one arc can add two entries.
      number_field(kArcAngles, expected.start_angle, got.start_angle, m_fields.singles);
      number_field(kArcAngles, expected.end_angle, got.end_angle, m_fields.singles);
    }
  }

 private:
  bool held(Field field) const { return (m_fields.held & field) != 0; }

  void differ(Field field, const std::string& what) {
    // The qualified name is needed: inside the class a plain differ would find only this member.
    roundtrip::differ(m_format, field, m_source, m_allowances, m_prefix + field_names(field) + ": " + what, m_out);
  }

  void text_field(Field field, const std::string& expected, const std::string& got) {
    if (held(field) && expected != got) differ(field, quoted(expected) + " expected, " + quoted(got) + " read back");
  }

  void number_field(Field field, double expected, double got, Precision precision) {
    if (held(field) && !same_number(expected, got, precision))
      differ(field, number_text(expected) + " expected, " + number_text(got) + " read back");
  }

  void compare_vertices(const Entity& expected, const Entity& got) {
    if (!held(kVertices)) return;
    // Returns before z as well, since vertices of lists of different length cannot be paired.
    if (expected.last_vertex() != got.last_vertex()) {
      differ(kVertices, std::to_string(expected.last_vertex() + 1) + " vertices expected, " +
                            std::to_string(got.last_vertex() + 1) + " read back");
      return;
    }
    for (std::int32_t i = 0; i <= expected.last_vertex(); ++i) {
      if (same_number(expected.x(i), got.x(i), m_fields.coordinates) &&
          same_number(expected.y(i), got.y(i), m_fields.coordinates))
        continue;
      differ(kVertices, "vertex " + std::to_string(i + 1) + " (" + number_text(expected.x(i)) + ", " +
                            number_text(expected.y(i)) + ") expected, (" + number_text(got.x(i)) + ", " +
                            number_text(got.y(i)) + ") read back");
      // Only the first vertex that differs is reported, so one bad entity does not use up the room
      // for the others. The z values have a loop of their own and are still checked afterwards.
      break;
    }
    if (!held(kZ)) return;
    for (std::int32_t i = 0; i <= expected.last_vertex(); ++i) {
      if (same_number(expected.z(i), got.z(i), m_fields.singles)) continue;
      differ(kZ, "vertex " + std::to_string(i + 1) + ": " + number_text(expected.z(i)) + " expected, " +
                     number_text(got.z(i)) + " read back");
      break;
    }
  }

  std::string_view m_format;
  const FormatFields& m_fields;
  const Allowances& m_allowances;
  const Entity& m_source;
  std::string m_prefix;
  Comparison& m_out;
};

}  // namespace

std::vector<WrittenSet> plan_round_trip(std::string_view format, const std::vector<Entity>& first,
                                        const Allowances& allowances) {
  // A format added to kFormats needs a branch here as well. Without one the plan is empty, and
  // run() would write nothing and report no difference.
  const Planner planner(first, allowances);
  if (format == "asc") return planner.asc();
  if (format == "cdf") return planner.cdf();
  if (format == "dxf") return planner.dxf();
  if (format == "shp") return planner.shp();
  return {};
}

void add_difference(Comparison& out, std::string text) {
  // Past the limit the texts are dropped and only counted, which keeps a report short however
  // badly an input fares.
  if (out.differences.size() < kMaxDifferences)
    out.differences.push_back(std::move(text));
  else
    ++out.more;
}

const KnownLoss* covering_loss(std::string_view format, Field field, const Entity& first, const Allowances& allowances) {
  for (const KnownLoss& loss : known_losses()) {
    // Model rows are passed over because their effect is already in the expected entities.
    if (loss.use != Use::Compare || loss.format != format || !(loss.fields & field) || !allowances.honours(loss))
      continue;
    // A row without a predicate covers every entity of its format.
    if (!loss.applies || loss.applies(first)) return &loss;
  }
  return nullptr;
}

void differ(std::string_view format, Field field, const Entity& first, const Allowances& allowances, std::string text,
            Comparison& out) {
  // A DXF layer "A/B" that comes back as "A_B" is counted under dxf-layer-names. With that id
  // switched off the same change becomes a difference.
  if (const KnownLoss* loss = covering_loss(format, field, first, allowances))
    ++out.tolerated[std::string(loss->id)];
  else
    add_difference(out, std::move(text));
}

void compare_read_back(std::string_view format, const std::vector<Entity>& first,
                       const std::vector<ExpectedEntity>& expected, const std::vector<Entity>& read_back,
                       const Allowances& allowances, const std::string& label, Comparison& out) {
  const FormatFields* fields = format_fields(format);
  if (!fields) {
    add_difference(out, label + "no round trip is known for the format " + std::string(format));
    return;
  }
  // A wrong count belongs to no single entity, so no row can excuse it. The pairs that exist are
  // still compared, and an entity missing early shifts all those after it.
  if (expected.size() != read_back.size())
    add_difference(out, label + std::to_string(expected.size()) + " entities expected, " +
                            std::to_string(read_back.size()) + " read back");
  const std::size_t both = std::min(expected.size(), read_back.size());
  for (std::size_t i = 0; i < both; ++i) {
    const ExpectedEntity& e = expected[i];
    // Reports number entities from 1, while the indexes start at 0.
    const std::string prefix = label + "entity " + std::to_string(i + 1) + " (" + kind_name(e.entity.kind) +
                               ", from input entity " + std::to_string(e.source + 1) + "): ";
    // at() turns a source index outside the first read into an exception.
    EntityComparison(format, *fields, allowances, first.at(e.source), prefix, out).compare(e.entity, read_back[i]);
  }
}

}  // namespace quillon::roundtrip
