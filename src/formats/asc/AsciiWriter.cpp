#include "formats/asc/AsciiWriter.h"

#include <cstdio>
#include <cstring>

#include "formats/asc/AsciiVocabulary.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
// The header goes out while the file is shorter than this: nothing has been written yet.
constexpr std::int64_t kHeaderThreshold = 8;
}  // namespace

void AsciiWriter::set_filename(const std::string& path) {
  m_filename = path;
  if (!m_out.open(path)) raise_error(err::FileAccess, "AsciiWriter", {path}, "cannot create the file");
}

WriteOutcome AsciiWriter::write(Entity& entity) {
  if (m_out.is_open() && m_out.size() < kHeaderThreshold) write_header();
  WriteOutcome outcome = WriteOutcome::written(1);
  switch (entity.kind) {
    case kind::Circle:
    case kind::Arc:
      m_arcs.expand(entity);
      write_line_block(entity);
      break;
    case kind::Lines:
    case kind::Polyline:
      write_line_block(entity);
      break;
    case kind::Text:
      write_text(entity);
      break;
    case kind::Points:
      outcome = WriteOutcome::not_written("Landmark ASCII holds no points; choose DXF, CDF or Shapefile output for them");
      break;
    default:
      outcome = WriteOutcome::not_written("its kind has no Landmark ASCII record");
      break;
  }
  entity.clear();
  return outcome;
}

namespace {
// The colour word of an entity: its layer when that is the colour word of its own RGB (an entity
// of a Landmark ASCII file, DARKGREEN and DARKBLUE too), else the palette name nearest its RGB.
std::string colour_word(const Entity& entity) {
  const std::string_view layer = trim_spaces(entity.layer);
  if (colour_name_rgb(layer) == entity.rgb) return ascii_upper(std::string(layer));
  return nearest_colour_name(entity.rgb);
}
}  // namespace

void AsciiWriter::write_header() {
  const std::string name = file_name_part(strip_extension(m_filename));
  const std::string title(trim_spaces(std::string_view(name).substr(0, asc::kTitleLength)));
  m_out.write_line(std::string(asc::kMetafile) + "," + title + "," + units + "," + format_number(map_scale) + ",0,0");
}

void AsciiWriter::write_line_block(const Entity& entity) {
  // A closed figure is a POLYGON block, which the reader reads back closed.
  m_out.write_line(std::string(entity.closed != 0 ? asc::kPolygon : asc::kLine) + ", , , , ," + colour_word(entity));
  const std::int32_t last = entity.last_x();
  // A line per vertex, built in place with the numbers written straight into it.
  constexpr std::size_t kLongestLine = asc::kXY.size() + 4 + 2 * kNumberTextCapacity;
  for (std::int32_t i = 0; i <= last; ++i) {
    char* p = m_out.begin_line(kLongestLine);
    const auto put = [&p](std::string_view text) {
      std::memcpy(p, text.data(), text.size());
      p += text.size();
    };
    put(asc::kXY);
    put(", ");
    p += format_number_to(p, entity.x(i));
    put(", ");
    p += format_number_to(p, entity.y(i));
    m_out.end_line(p);
  }
}

void AsciiWriter::write_text(const Entity& entity) {
  // The text goes between the quotes unchanged: the format has no escape for commas or quotes.
  m_out.write_line(std::string(asc::kText) + ", '" + entity.text + "'," + format_number(entity.x(0)) + "," +
           format_number(entity.y(0)) + "," + format_integer(entity.text_size) + ",," + format_number(entity.text_angle) +
           "," + just_letters(entity.justification) + ",," + colour_word(entity));
}

void AsciiWriter::discard() {
  if (!m_out.is_open()) return;
  m_out.close_quietly();
  remove_regular_file(m_filename);
}

void AsciiWriter::finish() {
  if (!m_out.is_open()) return;
  if (!m_out.close()) raise_error(err::FileAccess, "AsciiWriter", {m_filename}, "cannot write the file");
}

}  // namespace quillon
