#include "formats/cdf/CdfReader.h"

#include <cerrno>
#include <cstring>

#include "formats/cdf/CdfLines.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::uint8_t kClosedFlag = 255;
}

CdfReader::CdfReader(Services& services, std::string cdf_map_path, std::string lngsl_path)
    : m_tables(services, std::move(cdf_map_path), std::move(lngsl_path)) {}

void CdfReader::set_filename(const std::string& path) {
  m_in.close();
  m_filename = path;
  m_pending = false;
  m_line = {};
  m_line_number = 0;
  if (!m_in.open(path)) raise_error(err::FileAccess, "CdfReader", {path}, std::strerror(errno));
}

bool CdfReader::next_line() {
  if (!m_in.read_line(m_line)) return false;
  m_line_number = m_in.line_number();
  return true;
}

double CdfReader::progress() const {
  if (!m_in.is_open()) return 0;
  return file_progress(m_in.block_position() * 128, m_in.file_length());
}

bool CdfReader::at_end() const {
  if (!m_in.is_open()) return true;
  return !m_pending && m_in.at_end();
}

void CdfReader::next_entity(Entity& entity) {
  if (!m_in.is_open()) return;
  if (!m_pending && !next_line()) return;
  m_pending = false;

  // The first line of a call is always used, so every call makes progress.
  for (bool first = true;; first = false) {
    const bool has_points = entity.last_vertex() >= 0;
    // A header line, or a pen-up group, after points begins the next feature.
    if (!first && has_points && ((!m_line.empty() && m_line.front() == 'B') || (m_line.size() >= 2 && m_line[1] == cdf::kPenUp))) {
      m_pending = true;
      break;
    }
    bool done = false;
    switch (cdf::classify(m_line)) {
      case cdf::LineKind::Header: read_header(entity); break;
      case cdf::LineKind::Coordinate:
        // A later pen-up group on the same line is left as the current line for the next figure.
        if (read_coordinates(entity)) continue;
        break;
      case cdf::LineKind::Text:
        if (!first && has_points) {
          // A text under a figure's header is a feature of its own, not a relabelled figure.
          m_pending = true;
          done = true;
          break;
        }
        read_text(entity);
        done = true;
        break;
      case cdf::LineKind::Other: break;
    }
    if (done || !next_line()) break;
  }

  // A closed figure of at least two points ends where it began.
  if (entity.last_vertex() > 0 && entity.closed != 0)
    entity.add_vertex(entity.x(0), entity.y(0), 0);
  assign_layer(entity);
}

void CdfReader::read_header(Entity& entity) {
  entity.code = std::string(cdf::Field(m_line, cdf::kHeaderCodeColumn, cdf::kHeaderCodeWidth));
  const std::string_view closed = cdf::Field(m_line, cdf::kHeaderClosedColumn, 1);
  if (closed.empty() || closed[0] < '0' || closed[0] > '9')
    raise_error(err::TypeMismatch, "CdfReader", {m_filename, m_line_number},
               "header line " + quoted_excerpt(m_line) + " has no closed digit in column 9");
  entity.closed = closed[0] == '1' ? kClosedFlag : 0;
}

double CdfReader::coordinate(std::string_view field, const char* name) const {
  const auto value = try_parse_strict(field);
  if (!value)
    raise_error(err::TypeMismatch, "CdfReader", {m_filename, m_line_number},
               std::string(name) + " field " + quoted_excerpt(field) + " is not a number");
  return *value;
}

bool CdfReader::read_coordinates(Entity& entity) {
  entity.kind = kind::Polyline;
  std::string_view rest = trim_spaces(m_line.substr(1));
  for (;;) {
    const std::string_view group = rest.substr(0, cdf::kGroupWidth);
    const double y = coordinate(cdf::Field(group, cdf::kGroupYColumn, cdf::kNumberWidth), "Y");
    const double x = coordinate(cdf::Field(group, cdf::kGroupXColumn, cdf::kNumberWidth), "X");
    entity.set_y(entity.last_y() + 1, y);
    entity.set_x(entity.last_x() + 1, x);
    if (rest.size() < cdf::kGroupWidth) return false;
    rest.remove_prefix(cdf::kGroupWidth);
    // A partial group at the end of the line is dropped.
    if (rest.size() < cdf::kGroupWidth) return false;
    if (rest.front() == cdf::kPenUp) break;
  }
  // rest may lie in m_rest itself.
  std::string next(1, 'C');
  next.append(rest);
  m_rest.swap(next);
  m_line = m_rest;
  return true;
}

void CdfReader::read_text(Entity& entity) {
  entity.kind = kind::Text;
  const std::string_view line = m_line;
  entity.set_y(0, coordinate(cdf::Field(line, cdf::kTextY.column, cdf::kTextY.width), "Y"));
  entity.set_x(0, coordinate(cdf::Field(line, cdf::kTextX.column, cdf::kTextX.width), "X"));
  const ErrorLocation where{m_filename, m_line_number};
  entity.text_size = round_to_int32(parse_lenient(trim_spaces(cdf::Field(line, cdf::kTextSize.column, cdf::kTextSize.width))), where);
  entity.text_angle = parse_lenient(trim_spaces(cdf::Field(line, cdf::kTextAngle.column, cdf::kTextAngle.width)));
  entity.justification = parse_just(cdf::Field(line, cdf::kTextJust.column, cdf::kTextJust.width));
  entity.text = std::string(trim_spaces(cdf::Field(line, cdf::kTextString.column, std::string_view::npos)));
}

void CdfReader::assign_layer(Entity& entity) {
  // A code with no numeric value (all zeros, or a leading letter) belongs to no table entry.
  if (parse_lenient(entity.code) == 0) {
    entity.layer = cdf::kUnassociatedLayer;
    entity.colour_index = 0;
    entity.rgb = 0;
    return;
  }
  m_tables.assign(entity);
}

}  // namespace quillon
