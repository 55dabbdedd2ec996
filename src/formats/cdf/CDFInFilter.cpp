#include "formats/cdf/CDFInFilter.h"

#include <cerrno>
#include <cstring>

#include "formats/cdf/CDFLines.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::uint8_t kClosedFlag = 255;
}

CDFInFilter::CDFInFilter(Services& services, std::string cdf_map_path, std::string lngsl_path)
    : m_tables(services, std::move(cdf_map_path), std::move(lngsl_path)) {}

void CDFInFilter::set_filename(const std::string& path) {
  m_in.Close();
  m_filename = path;
  m_pending = false;
  m_line.clear();
  m_line_number = 0;
  if (!m_in.Open(path)) RaiseError(err::FileAccess, {path}, std::strerror(errno));
}

bool CDFInFilter::next_line() {
  std::string_view line;
  if (!m_in.ReadLine(line)) return false;
  m_line.assign(line);
  m_line_number = m_in.LineNumber();
  return true;
}

double CDFInFilter::Progress() const {
  const std::int64_t length = m_in.FileLength();
  if (length <= 0) return 100;
  const double percent = m_in.Loc() * 12800 / static_cast<double>(length);
  return percent > 100 ? 100 : percent;
}

bool CDFInFilter::Eof() const {
  if (!m_in.IsOpen()) return true;
  return !m_pending && m_in.AtEnd();
}

void CDFInFilter::GetNextEntity(tEntity& entity) {
  if (!m_in.IsOpen()) return;
  if (!m_pending && !next_line()) return;
  m_pending = false;

  // The first line of a call is always used, so every call makes progress.
  for (bool first = true;; first = false) {
    const bool has_points = entity.PointCount() >= 0;
    // A header line, or a pen-up group, after points begins the next feature.
    if (!first && has_points && ((!m_line.empty() && m_line.front() == 'B') || (m_line.size() >= 2 && m_line[1] == cdf::kPenUp))) {
      m_pending = true;
      break;
    }
    bool done = false;
    switch (cdf::Classify(m_line)) {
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
  if (entity.PointCount() > 0 && entity.Closed != 0)
    entity.AddPoint(entity.x(0), entity.Y(0), 0);
  assign_layer(entity);
}

void CDFInFilter::read_header(tEntity& entity) {
  entity.CDFCode = std::string(cdf::Field(m_line, cdf::kHeaderCodeColumn, cdf::kHeaderCodeWidth));
  const std::string_view closed = cdf::Field(m_line, cdf::kHeaderClosedColumn, 1);
  if (closed.empty() || closed[0] < '0' || closed[0] > '9')
    RaiseError(err::TypeMismatch, {m_filename, m_line_number},
               "header line \"" + m_line + "\" has no closed digit in column 9");
  entity.Closed = closed[0] == '1' ? kClosedFlag : 0;
}

double CDFInFilter::coordinate(std::string_view field, const char* name) const {
  const auto value = TryParseStrict(field);
  if (!value)
    RaiseError(err::TypeMismatch, {m_filename, m_line_number},
               std::string(name) + " field \"" + std::string(field) + "\" is not a number");
  return *value;
}

bool CDFInFilter::read_coordinates(tEntity& entity) {
  entity.bType = kind::Polyline;
  std::string_view rest = TrimSpaces(std::string_view(m_line).substr(1));
  for (;;) {
    const std::string_view group = rest.substr(0, cdf::kGroupWidth);
    const double y = coordinate(cdf::Field(group, cdf::kGroupYColumn, cdf::kNumberWidth), "Y");
    const double x = coordinate(cdf::Field(group, cdf::kGroupXColumn, cdf::kNumberWidth), "X");
    entity.set_Y(entity.YCount() + 1, y);
    entity.set_x(entity.XCount() + 1, x);
    if (rest.size() < cdf::kGroupWidth) return false;
    rest.remove_prefix(cdf::kGroupWidth);
    // A partial group at the end of the line is dropped.
    if (rest.size() < cdf::kGroupWidth) return false;
    if (rest.front() == cdf::kPenUp) break;
  }
  std::string next(1, 'C');
  next.append(rest);
  m_line = std::move(next);
  return true;
}

void CDFInFilter::read_text(tEntity& entity) {
  entity.bType = kind::Text;
  const std::string_view line = m_line;
  entity.set_Y(0, coordinate(cdf::Field(line, cdf::kTextY.column, cdf::kTextY.width), "Y"));
  entity.set_x(0, coordinate(cdf::Field(line, cdf::kTextX.column, cdf::kTextX.width), "X"));
  const ErrorLocation where{m_filename, m_line_number};
  entity.TextSize = RoundToInt32(ParseLenient(TrimSpaces(cdf::Field(line, cdf::kTextSize.column, cdf::kTextSize.width))), where);
  entity.TextAng = ParseLenient(TrimSpaces(cdf::Field(line, cdf::kTextAngle.column, cdf::kTextAngle.width)));
  entity.TextJust = ParseJust(cdf::Field(line, cdf::kTextJust.column, cdf::kTextJust.width));
  entity.Text = std::string(TrimSpaces(cdf::Field(line, cdf::kTextString.column, std::string_view::npos)));
}

void CDFInFilter::assign_layer(tEntity& entity) {
  // A code with no numeric value (all zeros, or a leading letter) belongs to no table entry.
  if (ParseLenient(entity.CDFCode) == 0) {
    entity.Layer = cdf::kUnassociatedLayer;
    entity.Colour = 0;
    entity.RGB = 0;
    return;
  }
  m_tables.Assign(entity);
}

}  // namespace quillon
