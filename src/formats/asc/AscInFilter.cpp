#include "formats/asc/AscInFilter.h"

#include <algorithm>
#include <memory>

#include "core/Collection.h"
#include "formats/asc/AscFormat.h"
#include "tables/Colours.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

std::string upper(std::string_view text) { return AsciiUpper(std::string(text)); }

// A colour name stands for its palette value; a last field that is no colour name gives BLACK, so
// no colour of an earlier entity lingers in the reused record.
std::int32_t rgb_of(std::string_view colour) { return std::max<std::int32_t>(0, ColourNameRGB(colour)); }

// Lenient reading passes over spaces wherever they are, so the field needs no trimming first.
double lenient(std::string_view field) { return ParseLenient(field); }

// Adds a recognised colour name unless the very same spelling is already there.
void add_layer(Collection& layers, std::string_view field) {
  if (!IsColourName(field)) return;
  const std::string name(field);
  if (layers.IndexOf(name) == 0) layers.Add(name);
}

}  // namespace

void AscInFilter::set_filename(const std::string& path) {
  m_filename = path;
  m_source.Close();
  m_eof = true;
  m_layers = ScanLayers();
  if (!m_source.Open(path)) RaiseError(err::FileAccess, {path, 0, -1, -1}, "cannot open the file");
  m_eof = m_source.Exhausted();
}

Collection AscInFilter::ScanLayers() {
  Collection layers;
  AscLineSource scan;
  if (!scan.Open(m_filename)) RaiseError(err::FileAccess, {m_filename, 0, -1, -1}, "cannot open the file");
  std::unique_ptr<ScanWindow> window = m_services.ShowScanWindow(ScanKind::Layers);
  double maximum = static_cast<double>(scan.FileLength());
  if (window) window->SetMaximum(maximum);

  std::string_view line;
  while (scan.NextRecord(line)) {
    // The field after the last comma, found by a plain loop (most lines are short).
    std::size_t from = line.size();
    while (from > 0 && line[from - 1] != ',') --from;
    const std::string_view last = line.substr(from);
    if (window) {
      const double position = scan.Loc() * 128;
      if (maximum < position) {
        maximum = position;
        window->SetMaximum(maximum);
      }
      window->SetValue(position);
    }
    add_layer(layers, last);
    m_services.ProcessEvents();
  }
  if (scan.NothingRead()) RaiseError(err::InputPastEndOfFile, scan.where_past_end(), "the file is empty");
  return layers;
}

void AscInFilter::need_fields(std::size_t count, std::string_view record) const {
  if (m_fields.size() < count)
    RaiseError(err::SubscriptOutOfRange, m_source.where(),
               std::string(record) + " record needs " + std::to_string(count) + " fields, has " +
                   std::to_string(m_fields.size()));
}

void AscInFilter::GetNextEntity(tEntity& entity) {
  if (!m_source.IsOpen()) return;
  std::string_view line;
  while (m_source.NextRecord(line)) {
    asc::SplitFields(line, ',', m_fields);
    const std::string keyword = upper(TrimSpaces(m_fields.front()));
    if (keyword == asc::kText) {
      read_text(entity);
      break;
    }
    if (keyword == asc::kVector) {
      read_vector(entity);
      break;
    }
    if (keyword == asc::kLine || keyword == asc::kPolygon) {
      const std::string_view colour = TrimSpaces(m_fields.back());
      entity.Layer = std::string(colour);
      entity.RGB = rgb_of(colour);
      entity.bType = kind::Polyline;
      if (keyword == asc::kPolygon) entity.Closed = 255;
      read_block(entity);
      break;
    }
    // METAFILE headers and records of other kinds carry nothing to convert.
  }
  AssignCode(entity);
  m_eof = m_source.Exhausted();
}

void AscInFilter::read_text(tEntity& entity) {
  join_quoted_text();
  need_fields(asc::kTextFields, asc::kText);
  const ErrorLocation where = m_source.where();
  std::string_view text = TrimSpaces(m_fields[1]);
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  if (!text.empty() && text.back() == '\'') text.remove_suffix(1);
  entity.Text = std::string(text);
  entity.set_x(0, ParseStrict(m_fields[2], where));
  entity.set_Y(0, ParseStrict(m_fields[3], where));
  entity.TextSize = RoundToInt32(ParseStrict(m_fields[4], where), where);
  entity.bType = kind::Text;
  // The angle and the justification are there only in records that carry the fields after them.
  if (m_fields.size() > 7) entity.TextAng = ParseStrict(m_fields[6], where);
  if (m_fields.size() > 8) entity.TextJust = ParseJust(m_fields[7]);
  const std::string_view colour = TrimSpaces(m_fields.back());
  entity.Layer = std::string(colour);
  entity.RGB = rgb_of(colour);
}

void AscInFilter::join_quoted_text() {
  const auto closed = [](std::string_view field) {
    const std::string_view t = TrimSpaces(field);
    return t.size() >= 2 && t.back() == '\'';
  };
  if (m_fields.size() < 3) return;
  const std::string_view first = TrimSpaces(m_fields[1]);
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

void AscInFilter::read_vector(tEntity& entity) {
  need_fields(asc::kVectorFields, asc::kVector);
  // A top-level VECTOR keeps its colour field as written, spaces included.
  entity.Layer = std::string(m_fields.back());
  entity.RGB = rgb_of(m_fields.back());
  entity.set_x(0, lenient(m_fields[1]));
  entity.set_Y(0, lenient(m_fields[2]));
  entity.set_x(1, lenient(m_fields[3]));
  entity.set_Y(1, lenient(m_fields[4]));
  entity.bType = kind::Polyline;
}

void AscInFilter::read_block(tEntity& entity) {
  std::string_view line;
  bool any_line = false;
  for (;;) {
    if (!m_source.NextRecord(line)) {
      // A header with nothing after it has no vertex line to read.
      if (!any_line) RaiseError(err::InputPastEndOfFile, m_source.where_past_end(), "block without vertex lines");
      return;
    }
    any_line = true;
    asc::SplitFields(line, ',', m_fields);
    if (line.starts_with("XY,")) {
      // A vertex line as most files hold it: its keyword is XY whatever its words, and nothing
      // needs rewriting.
      need_fields(asc::kXYFields, asc::kXY);
      entity.set_x(entity.XCount() + 1, lenient(m_fields[1]));
      entity.set_Y(entity.YCount() + 1, lenient(m_fields[2]));
      continue;
    }
    asc::SplitFields(line, ' ', m_words);
    if (m_words.size() < 3) m_words = m_fields;
    // "XY 1.5, 2.5": a space in place of the first comma. The words stay those of the line as read.
    for (const std::string_view prefix : {asc::kXY, asc::kVector}) {
      if (line.substr(0, prefix.size()) == prefix && m_fields.front() != prefix) {
        m_rewritten.assign(prefix);
        m_rewritten += ',';
        m_rewritten.append(line.substr(prefix.size()));
        line = m_rewritten;
        asc::SplitFields(line, ',', m_fields);
        break;
      }
    }
    // The keyword is the first word up to its comma, so "XY, 1.5, 2.5" (the form the writer
    // emits, whose first word is "XY,") is a vertex too.
    const std::string_view word = m_words.front();
    const std::string keyword = upper(word.substr(0, word.find(',')));
    if (keyword == asc::kXY) {
      need_fields(asc::kXYFields, asc::kXY);
      entity.set_x(entity.XCount() + 1, lenient(m_fields[1]));
      entity.set_Y(entity.YCount() + 1, lenient(m_fields[2]));
    } else if (keyword == asc::kVector) {
      // Inside a block a VECTOR sets the first two vertices and the block goes on.
      need_fields(asc::kVectorFields, asc::kVector);
      entity.set_x(0, lenient(m_fields[1]));
      entity.set_Y(0, lenient(m_fields[2]));
      entity.set_x(1, lenient(m_fields[3]));
      entity.set_Y(1, lenient(m_fields[4]));
    } else {
      // This line starts the next entity.
      m_source.PutBack(line);
      return;
    }
  }
}

void AscInFilter::AssignCode(tEntity& entity) const { entity.CDFCode = CodeForLayer(m_layers, m_codes, entity.Layer); }

double AscInFilter::Progress() const {
  const std::int64_t length = m_source.FileLength();
  if (!m_source.IsOpen() || length <= 0) return 0;
  return std::min(100.0, m_source.Loc() * 12800 / static_cast<double>(length));
}

void AscInFilter::UpdateExtents(const tEntity& entity, double& MinX, double& MinY, double& MinZ, double& MaxX,
                                double& MaxY, double& MaxZ) {
  WidenExtents(entity, MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
}

}  // namespace quillon
