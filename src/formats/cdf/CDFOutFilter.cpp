#include "formats/cdf/CDFOutFilter.h"

#include "formats/cdf/CDFLines.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

constexpr std::size_t kCodeLength = 7;

void place(std::string& line, cdf::TextField field, std::string_view text) {
  const std::string_view cut = text.substr(0, field.width);
  line.replace(field.column, cut.size(), cut);
}

std::string trim_right_spaces(std::string text) {
  const auto end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

void CDFOutFilter::set_filename(const std::string& path) {
  m_out.Close();
  m_filename = path;
  m_out.Create(path);
}

void CDFOutFilter::WriteEntity(tEntity& entity) {
  if (!m_out.IsOpen()) RaiseError(err::FileNameNotEntered);
  for (;;) {
    if (entity.TextUnits.empty()) entity.TextUnits.assign(1, 'M');
    if (entity.CDFCode.empty()) entity.CDFCode = cdf::kDefaultHeaderCode;
    std::string header(1, 'B');
    header += entity.CDFCode;
    if (entity.CDFCode.size() == kCodeLength) header += (entity.Closed & 1) ? '1' : '0';

    switch (entity.bType) {
      case kind::Lines:
      case kind::Polyline: write_figure(entity, header); break;
      case kind::Text: write_text(entity, header); break;
      case kind::Circle:
      case kind::Arc:
        m_arcs.Expand(entity);
        continue;  // now a polyline, with the header worked out again
      case kind::Points: write_points(entity); break;
      default: break;  // kinds CDF has nothing for are dropped without a word
    }
    break;
  }
  entity.Clear();
}

void CDFOutFilter::write_figure(const tEntity& entity, const std::string& header) {
  m_out.WriteLine(header);
  // The pen-up line goes out even for a figure without vertices.
  const std::int32_t last = entity.PointCount();
  for (std::int32_t i = 0; i == 0 || i <= last; ++i) {
    char* line = m_out.BeginLine(cdf::kCoordinateLineWidth);
    m_out.EndLine(cdf::CoordinateLine(line, i == 0 ? cdf::kPenUp : cdf::kPenDown, entity.Y(i), entity.x(i)));
  }
}

void CDFOutFilter::write_text(const tEntity& entity, const std::string& header) {
  m_out.WriteLine(header);
  // A blank text leaves its header line alone.
  if (TrimSpaces(entity.Text).empty()) return;
  std::string line(cdf::kTextLineWidth, ' ');
  line[0] = 'D';
  place(line, cdf::kTextY, FormatNumber(entity.Y(0)));
  place(line, cdf::kTextX, FormatNumber(entity.x(0)));
  place(line, cdf::kTextUnits, entity.TextUnits);
  place(line, cdf::kTextSize, FormatInteger(entity.TextSize));
  place(line, cdf::kTextAngle, FormatNumber(entity.TextAng));
  place(line, cdf::kTextHeight, "H");
  place(line, cdf::kTextJust, JustLetters(entity.TextJust));
  place(line, cdf::kTextLength, FormatInteger(static_cast<std::int64_t>(entity.Text.size())));
  place(line, cdf::kTextString, entity.Text);
  m_out.WriteLine(line);
}

namespace {
// An existing point file is replaced whatever the letter case of its extension.
std::string points_path(const std::string& cdf_path) {
  std::string path = FindSibling(cdf_path, ".pts");
  return path.empty() ? StripExtension(cdf_path) + ".pts" : path;
}
}  // namespace

std::vector<std::string> CDFOutFilter::OutputFiles(const std::string& path) const { return {path, points_path(path)}; }

void CDFOutFilter::write_points(const tEntity& entity) {
  if (!m_point_choice) m_point_choice = m_services.AskPointEntities();
  if (*m_point_choice != PointEntities::WriteToPts) return;
  if (!m_points.IsOpen()) m_points.Create(points_path(m_filename));
  // Every vertex of a point entity is a point of its own, so each gets a line.
  const std::int32_t last = entity.PointCount();
  for (std::int32_t i = 0; i <= last; ++i) {
    ++m_point_number;
    m_points.WriteLine(point_line(entity.x(i), entity.Y(i), entity.Text));
  }
}

std::string CDFOutFilter::point_line(double x, double y, const std::string& text) const {
  std::string line = cdf::LeftAligned("DXF Point (" + FileNamePart(m_filename) + ") " + FormatInteger(m_point_number), 40);
  line += cdf::LeftAligned(FormatNumber(x), 10);
  line += "   ";
  line += cdf::LeftAligned(FormatNumber(y), 10);
  line += "      ";
  line += text.substr(0, 10);
  return trim_right_spaces(std::move(line));
}

void CDFOutFilter::finish() {
  // Both files are closed even when the first fails; the first failure is the one reported.
  try {
    m_out.Close();
  } catch (...) {
    try {
      m_points.Close();
    } catch (...) {
    }
    throw;
  }
  m_points.Close();
}

}  // namespace quillon
