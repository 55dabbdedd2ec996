/*
 * Writes entities as comma-separated text records, collected in a memory buffer that put_line
 * sends to disk in large pieces. set_filename must come first, since without an open file put_line
 * drops its input. Each WriteEntity call then turns one entity into a record or block, and finish
 * writes the rest and reports any failure gathered on the way.
 */
#include "formats/asc/AscOutFilter.h"

#include <cstring>

#include "formats/asc/AscFormat.h"
#include "tables/Colours.h"
#include "util/Error.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
// The header goes out while the file is shorter than this: nothing has been written yet.
constexpr std::int64_t kHeaderThreshold = 8;
}  // namespace

AscOutFilter::~AscOutFilter() { close_quietly(); }

// Ignores the result of the last flush, as the destructor runs this too; callers that need to know
// about write errors call finish first.
void AscOutFilter::close_quietly() {
  if (!m_file) return;
  flush();
  std::fclose(m_file);
  m_file = nullptr;
}

void AscOutFilter::set_filename(const std::string& path) {
  close_quietly();
  m_filename = path;
  m_buffer.clear();
  m_written = 0;
  m_failed = false;
  m_file = std::fopen(path.c_str(), "wb");
  if (!m_file) RaiseError(err::FileAccess, {path, 0, -1, -1}, "cannot create the file");
}

void AscOutFilter::WriteEntity(tEntity& entity) {
  // m_written counts bytes as they enter the buffer, not when they reach the disk, so the header
  // line alone lifts it past the threshold and is written once per file.
  if (m_file && m_written < kHeaderThreshold) write_header();
  switch (entity.bType) {
    case kind::Circle:
    case kind::Arc:
      m_arcs.Expand(entity);
      write_line_block(entity);
      break;
    case kind::Lines:
    case kind::Polyline:
      write_line_block(entity);
      break;
    case kind::Text:
      write_text(entity);
      break;
    default:
      break;
  }
  // The caller's entity comes back empty, even when its kind produced no output.
  entity.Clear();
}

void AscOutFilter::write_header() {
  const std::string name = FileNamePart(StripExtension(m_filename));
  const std::string title(TrimSpaces(std::string_view(name).substr(0, asc::kTitleLength)));
  put_line(std::string(asc::kMetafile) + "," + title + "," + Units + "," + FormatNumber(MapScale) + ",0,0");
}

void AscOutFilter::write_line_block(const tEntity& entity) {
  put_line(std::string(asc::kLine) + ", , , , ," + NearestColourName(entity.RGB));
  // XCount serves as the last index, not a count: a value of 1 writes vertices 0 and 1.
  const std::int32_t last = entity.XCount();
  // A line per vertex, built on the stack with the numbers written in place.
  char line[asc::kXY.size() + 4 + 2 * kNumberTextCapacity];
  for (std::int32_t i = 0; i <= last; ++i) {
    char* p = line;
    const auto put = [&p](std::string_view text) {
      std::memcpy(p, text.data(), text.size());
      p += text.size();
    };
    put(asc::kXY);
    put(", ");
    p += FormatNumberTo(p, entity.x(i));
    put(", ");
    p += FormatNumberTo(p, entity.Y(i));
    put_line(std::string_view(line, static_cast<std::size_t>(p - line)));
  }
}

void AscOutFilter::write_text(const tEntity& entity) {
  // The text goes between the quotes unchanged: the format has no escape for commas or quotes.
  put_line(std::string(asc::kText) + ", '" + entity.Text + "'," + FormatNumber(entity.x(0)) + "," +
           FormatNumber(entity.Y(0)) + "," + FormatInteger(entity.TextSize) + ",," + FormatNumber(entity.TextAng) +
           "," + JustLetters(entity.TextJust) + ",," + NearestColourName(entity.RGB));
}

void AscOutFilter::put_line(std::string_view line) {
  if (!m_file) return;
  m_buffer += line;
  // The file is opened in binary mode, so the line ending is spelled out here and counted as 2
  // bytes below.
  m_buffer += "\r\n";
  m_written += static_cast<std::int64_t>(line.size() + 2);
  // A failed flush is only remembered, so writing goes on and finish raises the error.
  if (m_buffer.size() >= kFlushSize && !flush()) m_failed = true;
}

bool AscOutFilter::flush() {
  if (m_buffer.empty()) return true;
  const std::size_t put = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
  const bool complete = put == m_buffer.size();
  m_buffer.clear();
  return complete;
}

void AscOutFilter::finish() {
  if (!m_file) return;
  const bool flushed = flush();
  // fclose can still fail while writing out the C library's own buffer, so its result counts too.
  // m_file is cleared before the raise, which keeps the destructor from closing it again.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (m_failed || !flushed || !closed) RaiseError(err::FileAccess, {m_filename, 0, -1, -1}, "cannot write the file");
}

}  // namespace quillon
