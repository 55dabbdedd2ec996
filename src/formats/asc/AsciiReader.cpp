#include "formats/asc/AsciiReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "core/ChunkedLineScan.h"
#include "core/Collection.h"
#include "core/LayerScan.h"
#include "formats/asc/AsciiVocabulary.h"
#include "tables/Colours.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

std::string upper(std::string_view text) { return ascii_upper(std::string(text)); }

// A colour name stands for its palette value; a last field that is no colour name gives BLACK, so
// no colour of an earlier entity lingers in the reused record.
std::int32_t rgb_of(std::string_view colour) { return std::max<std::int32_t>(0, colour_name_rgb(colour)); }

// Lenient reading passes over spaces wherever they are, so the field needs no trimming first.
double lenient(std::string_view field) { return parse_lenient(field); }

// Adds a recognised colour name unless the very same spelling is already there.
void add_layer(Collection& layers, std::string_view field) {
  if (!is_colour_name(field)) return;
  const std::string name(field);
  if (layers.index_of(name) == 0) layers.add(name);
}

// The field after the last comma, found by a plain loop (most lines are short).
std::string_view last_field(std::string_view line) {
  std::size_t from = line.size();
  while (from > 0 && line[from - 1] != ',') --from;
  return line.substr(from);
}

}  // namespace

void AsciiReader::set_filename(const std::string& path) {
  m_filename = path;
  m_source.close();
  m_eof = true;
  m_any_record = false;
  m_record_check_done = false;
  m_layers = scan_layers();
  if (!m_source.open(path)) raise_error(err::FileAccess, "AsciiReader", {path}, "cannot open the file");
  m_eof = m_source.exhausted();
}

Collection AsciiReader::scan_layers() {
  std::error_code error;
  const auto length = std::filesystem::file_size(m_filename, error);
  if (const int pieces = error ? 1 : scan_pieces(static_cast<std::int64_t>(length), m_scan_threads); pieces > 1)
    return scan_layers_in_pieces(pieces);
  Collection layers;
  AsciiLineSource scan;
  if (!scan.open(m_filename)) raise_error(err::FileAccess, "AsciiReader", {m_filename}, "cannot open the file");
  scan_layer_lines<&AsciiLineSource::next_record>(m_services, scan,
                                                 [&](std::string_view line) { add_layer(layers, last_field(line)); });
  if (scan.nothing_read()) raise_error(err::InputPastEndOfFile, "AsciiReader", scan.where_past_end(), "the file is empty");
  return layers;
}

Collection AsciiReader::scan_layers_in_pieces(int pieces) {
  // Each piece keeps the colour names in the order it met them; the pieces in file order then
  // give the order of the whole file. A file this long is never empty.
  std::vector<std::vector<std::string>> found(static_cast<std::size_t>(pieces));
  std::vector<std::unordered_set<std::string>> seen(static_cast<std::size_t>(pieces));
  const bool opened = scan_lines_in_pieces(m_services, m_filename, pieces, [&](int piece, std::string_view line) {
    if (asc::is_blank_line(line)) return;
    const std::string_view field = last_field(line);
    if (!is_colour_name(field)) return;
    const auto k = static_cast<std::size_t>(piece);
    if (seen[k].emplace(field).second) found[k].emplace_back(field);
  });
  if (!opened) raise_error(err::FileAccess, "AsciiReader", {m_filename}, "cannot open the file");
  Collection layers;
  for (const auto& names : found)
    for (const std::string& name : names) add_layer(layers, name);
  return layers;
}

void AsciiReader::split_record(std::string_view line) {
  asc::split_fields(line, ',', m_fields);
  m_fields_read = m_source.reads();
}

void AsciiReader::need_fields(std::size_t count, std::string_view record) const {
  if (fields().size() < count)
    raise_error(err::SubscriptOutOfRange, "AsciiReader", m_source.where(),
               std::string(record) + " record needs " + std::to_string(count) + " fields, has " +
                   std::to_string(fields().size()));
}

void AsciiReader::next_entity(Entity& entity) {
  if (!m_source.is_open()) return;
  std::string_view line;
  while (m_source.next_record(line)) {
    split_record(line);
    const std::string keyword = upper(trim_spaces(fields().front()));
    if (keyword == asc::kText) {
      m_any_record = true;
      read_text(entity);
      break;
    }
    if (keyword == asc::kVector) {
      m_any_record = true;
      read_vector(entity);
      break;
    }
    if (keyword == asc::kLine || keyword == asc::kPolygon) {
      m_any_record = true;
      const std::string_view colour = trim_spaces(fields().back());
      entity.layer = std::string(colour);
      entity.rgb = rgb_of(colour);
      entity.kind = kind::Polyline;
      if (keyword == asc::kPolygon) entity.closed = 255;
      read_block(entity);
      break;
    }
    // METAFILE headers and records of other kinds carry nothing to convert.
    if (keyword == asc::kMetafile || keyword == asc::kXY) m_any_record = true;
  }
  assign_code(entity);
  m_eof = m_source.exhausted();
  if (m_eof && !m_record_check_done) {
    // A file of some other kind reads to its end without a word otherwise.
    m_record_check_done = true;
    if (!m_any_record) m_services.warn("no Landmark ASCII records found in " + m_filename);
  }
}

void AsciiReader::read_text(Entity& entity) {
  join_quoted_text();
  need_fields(asc::kTextFields, asc::kText);
  const std::vector<std::string_view>& field = fields();
  const ErrorLocation where = m_source.where();
  std::string_view text = trim_spaces(field[1]);
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  if (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  entity.text = std::string(text);
  entity.set_x(0, parse_strict(field[2], where));
  entity.set_y(0, parse_strict(field[3], where));
  entity.text_size = round_to_int32(parse_strict(field[4], where), where);
  entity.kind = kind::Text;
  // The angle and the justification are there only in records that carry the fields after them.
  if (field.size() > 7) entity.text_angle = parse_strict(field[6], where);
  if (field.size() > 8) entity.justification = parse_just(field[7]);
  const std::string_view colour = trim_spaces(field.back());
  entity.layer = std::string(colour);
  entity.rgb = rgb_of(colour);
}

void AsciiReader::join_quoted_text() {
  const auto closed = [](std::string_view field) {
    const std::string_view t = trim_spaces(field);
    return t.size() >= 2 && t.back() == '\'';
  };
  if (fields().size() < 3) return;
  const std::string_view first = trim_spaces(m_fields[1]);
  if (first.empty() || first.front() != '\'' || closed(first)) return;
  for (std::size_t j = 2; j < m_fields.size(); ++j) {
    if (!closed(m_fields[j])) continue;
    // The fields are views into one line, so the text from field 1 to field j is one piece of it.
    const char* begin = m_fields[1].data();
    m_fields[1] = std::string_view(begin, static_cast<std::size_t>(m_fields[j].data() + m_fields[j].size() - begin));
    m_fields.erase(m_fields.begin() + 2, m_fields.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    return;
  }
}

void AsciiReader::set_vector(Entity& entity) const {
  const std::vector<std::string_view>& field = fields();
  entity.set_x(0, lenient(field[1]));
  entity.set_y(0, lenient(field[2]));
  entity.set_x(1, lenient(field[3]));
  entity.set_y(1, lenient(field[4]));
}

void AsciiReader::add_xy(Entity& entity) const {
  need_fields(asc::kXYFields, asc::kXY);
  entity.set_x(entity.last_x() + 1, lenient(fields()[1]));
  entity.set_y(entity.last_y() + 1, lenient(fields()[2]));
}

void AsciiReader::read_vector(Entity& entity) {
  need_fields(asc::kVectorFields, asc::kVector);
  // A top-level VECTOR keeps its colour field as written, spaces included.
  entity.layer = std::string(fields().back());
  entity.rgb = rgb_of(fields().back());
  set_vector(entity);
  entity.kind = kind::Polyline;
}

void AsciiReader::read_block(Entity& entity) {
  std::string_view line;
  bool any_line = false;
  while (m_source.next_record(line)) {
    any_line = true;
    if (!read_block_line(entity, line)) {
      // This line (as rewritten, if it was) starts the next entity.
      m_source.put_back(line);
      return;
    }
  }
  // A header with nothing after it has no vertex line to read.
  if (!any_line) raise_error(err::InputPastEndOfFile, "AsciiReader", m_source.where_past_end(), "block without vertex lines");
}

bool AsciiReader::read_block_line(Entity& entity, std::string_view& line) {
  // Compared by character: starts_with calls memcmp for the three bytes of every vertex line.
  const bool xy_comma = line.size() >= 3 && line[0] == 'X' && line[1] == 'Y' && line[2] == ',';
  if (xy_comma) {
    // A vertex line as most files hold it (its keyword is XY whatever its words, and nothing needs
    // rewriting), read without splitting it: lenient reading stops at a comma, so the y field
    // reads the same from the rest of the line as cut out.
    const std::size_t second_comma = line.find(',', 3);
    if (second_comma != std::string_view::npos) {
      const char* const text = line.data();
      entity.set_x(entity.last_x() + 1, lenient(std::string_view(text + 3, second_comma - 3)));
      entity.set_y(entity.last_y() + 1, lenient(std::string_view(text + second_comma + 1, line.size() - second_comma - 1)));
      return true;
    }
  }
  split_record(line);
  if (xy_comma) {
    // Too few fields for a vertex: add_xy says so.
    add_xy(entity);
    return true;
  }
  asc::split_fields(line, ' ', m_words);
  if (m_words.size() < 3) m_words = m_fields;
  // "XY 1.5, 2.5": a space in place of the first comma. The words stay those of the line as read.
  for (const std::string_view prefix : {asc::kXY, asc::kVector}) {
    if (line.substr(0, prefix.size()) == prefix && fields().front() != prefix) {
      m_rewritten.assign(prefix);
      m_rewritten += ',';
      m_rewritten.append(line.substr(prefix.size()));
      line = m_rewritten;
      split_record(line);
      break;
    }
  }
  // The keyword is the first word up to its comma, so "XY, 1.5, 2.5" (the form the writer
  // emits, whose first word is "XY,") is a vertex too.
  const std::string_view word = m_words.front();
  const std::string keyword = upper(word.substr(0, word.find(',')));
  if (keyword == asc::kXY) {
    add_xy(entity);
    return true;
  }
  if (keyword == asc::kVector) {
    // Inside a block a VECTOR sets the first two vertices and the block goes on.
    need_fields(asc::kVectorFields, asc::kVector);
    set_vector(entity);
    return true;
  }
  return false;
}

void AsciiReader::assign_code(Entity& entity) const { entity.code = code_for_layer(m_layers, m_codes, entity.layer); }

double AsciiReader::progress() const {
  if (!m_source.is_open()) return 0;
  return file_progress(m_source.block_position() * 128, m_source.file_length());
}

void AsciiReader::update_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x,
                                double& max_y, double& max_z) {
  widen_extents(entity, min_x, min_y, min_z, max_x, max_y, max_z);
}

}  // namespace quillon
