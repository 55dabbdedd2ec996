#include "formats/cdf/CdfWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/cdf/CdfLines.h"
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

// The file-access error naming the file, with the system's reason.
[[noreturn]] void raise_file_error(const LineWriter& file, const char* what, int error) {
  raise_error(err::FileAccess, "CdfWriter", {file.path()}, std::string(what) + ": " + std::strerror(error));
}

// Raises the file-access error of a block that the file did not take.
void check_written(const LineWriter& file) {
  if (file.failed()) raise_file_error(file, "cannot write", file.error());
}

// Opens the file empty, or raises.
void create(LineWriter& file, const std::string& path) {
  if (!file.open(path)) raise_file_error(file, "cannot create the file", errno);
}

}  // namespace

void CdfWriter::set_filename(const std::string& path) {
  if (!m_out.close()) raise_file_error(m_out, "cannot complete the file", m_out.error());
  m_filename = path;
  create(m_out, path);
}

void CdfWriter::fill_defaults(Entity& entity) const {
  if (entity.text_units.empty()) entity.text_units.assign(1, 'M');
  if (entity.code.empty()) entity.code = cdf::kDefaultHeaderCode;
}

WriteOutcome CdfWriter::write(Entity& entity) {
  if (!m_out.is_open()) raise_error(err::FileNameNotEntered, "CdfWriter", ErrorLocation{m_filename});
  WriteOutcome outcome = WriteOutcome::written(1);
  for (;;) {
    fill_defaults(entity);
    std::string header(1, 'B');
    header += entity.code;
    if (entity.code.size() == kCodeLength) header += (entity.closed & 1) ? '1' : '0';

    switch (entity.kind) {
      case kind::Lines:
      case kind::Polyline: write_figure(entity, header); break;
      case kind::Text: write_text(entity, header); break;
      case kind::Circle:
      case kind::Arc:
        m_arcs.expand(entity);
        continue;  // now a polyline, with the header worked out again
      case kind::Points: outcome = write_points(entity); break;
      default: outcome = WriteOutcome::not_written("its kind has no CDF record"); break;
    }
    break;
  }
  check_written(m_out);
  check_written(m_points);
  entity.clear();
  return outcome;
}

void CdfWriter::write_figure(const Entity& entity, const std::string& header) {
  m_out.write_line(header);
  // The pen-up line goes out even for a figure without vertices. A figure the header marks closed
  // is drawn back to its first point by the reader: a last point repeating the first is left out,
  // or every pass would add one.
  std::int32_t last = entity.last_vertex();
  const bool closed = header.size() == 1 + kCodeLength + 1 && header.back() == '1';
  if (closed && last > 1 && entity.x(last) == entity.x(0) && entity.y(last) == entity.y(0)) --last;
  for (std::int32_t i = 0; i == 0 || i <= last; ++i) {
    char* line = m_out.begin_line(cdf::kCoordinateLineWidth);
    m_out.end_line(cdf::coordinate_line(line, i == 0 ? cdf::kPenUp : cdf::kPenDown, entity.y(i), entity.x(i)));
  }
}

void CdfWriter::write_text(const Entity& entity, const std::string& header) {
  m_out.write_line(header);
  // A blank text leaves its header line alone.
  if (trim_spaces(entity.text).empty()) return;
  std::string line(cdf::kTextLineWidth, ' ');
  line[0] = 'D';
  place(line, cdf::kTextY, format_number(entity.y(0)));
  place(line, cdf::kTextX, format_number(entity.x(0)));
  place(line, cdf::kTextUnits, entity.text_units);
  place(line, cdf::kTextSize, format_integer(entity.text_size));
  place(line, cdf::kTextAngle, format_number(entity.text_angle));
  place(line, cdf::kTextHeight, "H");
  place(line, cdf::kTextJust, just_letters(entity.justification));
  place(line, cdf::kTextLength, format_integer(static_cast<std::int64_t>(entity.text.size())));
  place(line, cdf::kTextString, entity.text);
  m_out.write_line(line);
}

namespace {
// An existing point file is replaced whatever the letter case of its extension.
std::string points_path(const std::string& cdf_path) {
  std::string path = find_sibling(cdf_path, ".pts");
  return path.empty() ? strip_extension(cdf_path) + ".pts" : path;
}
}  // namespace

std::vector<std::string> CdfWriter::output_files(const std::string& path) const { return {path, points_path(path)}; }

WriteOutcome CdfWriter::write_points(const Entity& entity) {
  if (!m_point_choice) m_point_choice = m_services.ask_point_entities();
  if (*m_point_choice != PointEntities::WriteToPts)
    return WriteOutcome::not_written("CDF holds no points, and they were not to go to the .pts file; choose to write them there");
  if (!m_points.is_open()) create(m_points, points_path(m_filename));
  // Every vertex of a point entity is a point of its own, so each gets a line.
  const std::int32_t last = entity.last_vertex();
  for (std::int32_t i = 0; i <= last; ++i) {
    ++m_point_number;
    m_points.write_line(point_line(entity.x(i), entity.y(i), entity.text));
  }
  return WriteOutcome::written(last + 1);
}

std::string CdfWriter::point_line(double x, double y, const std::string& text) const {
  std::string line = cdf::left_aligned("DXF Point (" + file_name_part(m_filename) + ") " + format_integer(m_point_number), 40);
  line += cdf::left_aligned(format_number(x), 10);
  line += "   ";
  line += cdf::left_aligned(format_number(y), 10);
  line += "      ";
  line += text.substr(0, 10);
  line.resize(trim_trailing_spaces(line).size());
  return line;
}

void CdfWriter::discard() {
  for (LineWriter* file : {&m_out, &m_points}) {
    if (!file->is_open()) continue;
    file->close_quietly();
    remove_regular_file(file->path());
  }
}

void CdfWriter::finish() {
  // Both files are closed even when the first fails; the first failure is the one reported.
  const bool out_complete = m_out.close();
  const bool points_complete = m_points.close();
  if (!out_complete) raise_file_error(m_out, "cannot complete the file", m_out.error());
  if (!points_complete) raise_file_error(m_points, "cannot complete the file", m_points.error());
}

}  // namespace quillon
