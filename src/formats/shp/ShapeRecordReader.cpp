/*
 * Turns a record number into checked bytes: an eight-byte index entry gives offset and length, and
 * both are tested against the main file's size before the record is read and its type decoded.
 * Offsets and lengths are stored as counts of 16-bit words, so they are doubled into bytes as they
 * come in. The layout methods take a record that read() has filled and check counts and positions
 * against its bytes, so a caller can decode coordinates at the returned positions. read() and
 * records_past_index() share m_entry as scratch space, so its content lasts only until the next
 * such call.
 */
#include "formats/shp/ShapeRecordReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Reader.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon::detail {

namespace {
constexpr std::int64_t kFileHeader = 100;
constexpr std::int64_t kIndexRecord = 8;
// Positions count from the start of the record: 8 bytes of record header, 4 of shape type and 32
// of bounding box come before the counts.
constexpr std::size_t kCountsAt = 44;
constexpr std::int64_t kFileLengthAt = 24;
constexpr const char* kSource = "ShapeRecordReader";
}  // namespace

void ShapeRecordReader::open(const std::string& main_path, const std::string& index_path) {
  m_main.open_read(main_path);
  m_index.open_read(index_path);
}

void ShapeRecordReader::close() {
  m_main.close_quietly();
  m_index.close_quietly();
}

std::int32_t ShapeRecordReader::num_points() const {
  // An index cut inside its header lists no record.
  if (m_index.size() < kFileHeader) return 0;
  // An index of 124 bytes gives (124 - 100) / 8 = 3. A trailing fragment is rounded, not cut off:
  // 129 bytes give 3.625 and so 4, one more than the entries read() can deliver.
  return static_cast<std::int32_t>(round_half_even(static_cast<double>(m_index.size() - kFileHeader) / kIndexRecord));
}

// Blames the main file at the record's offset; faults of an index entry are thrown in read() with
// the index's own path and position.
void ShapeRecordReader::bad_record(const ShapeRecord& record, const std::string& what) const {
  throw QuillonError(err::InvalidFileFormat, kSource, what, ErrorLocation{m_main.path(), 0, record.number, record.offset});
}

bool ShapeRecordReader::main_cut_short() {
  std::string field;
  m_main.read_into(kFileLengthAt, 4, field);
  if (field.size() < 4 || m_main.size() < kFileHeader) return true;
  return 2 * static_cast<std::int64_t>(get_be32(field, 0)) > m_main.size();
}

bool ShapeRecordReader::read(std::int32_t number, ShapeRecord& record) {
  // Record 1 lies at byte 100 and record 3 at 116. The number is widened first, so the product is
  // worked out in 64 bits.
  const std::int64_t at = kFileHeader + kIndexRecord * (static_cast<std::int64_t>(number) - 1);
  std::string& entry = m_entry;
  m_index.read_into(at, kIndexRecord, entry);
  // The end of the index is an ordinary result, not an error, and the caller's record is still
  // untouched here.
  if (entry.size() < kIndexRecord) return false;
  record.number = number;
  record.offset = 2 * static_cast<std::int64_t>(get_be32(entry, 0));
  const std::int64_t content = 2 * static_cast<std::int64_t>(get_be32(entry, 4));
  // Made only on the way to an error: every record passes here.
  const auto in_index = [&] { return ErrorLocation{m_index.path(), 0, number, at}; };
  if (record.offset < kFileHeader)
    throw QuillonError(err::InvalidFileFormat, kSource,
                       "the index places record " + std::to_string(number) + " at byte " + std::to_string(record.offset) +
                           ", inside the file header of " + m_main.path(),
                       in_index());
  // The content length leaves out the 8-byte record header but includes the 4-byte shape type,
  // which is decoded below.
  if (content < 4)
    throw QuillonError(err::InvalidFileFormat, kSource,
                       "the index gives record " + std::to_string(number) + " " + std::to_string(content) +
                           " bytes, too few for its shape type",
                       in_index());
  // A plain point at byte 100 has 20 bytes of content, so the main file must reach byte 100 + 8 +
  // 20 = 128.
  if (record.offset + 8 + content > m_main.size()) {
    // A main file cut short is the one to blame; a whole one says the index is wrong.
    if (main_cut_short()) {
      const std::string size = std::to_string(m_main.size());
      throw QuillonError(err::InputPastEndOfFile, kSource,
                         record.offset < m_main.size()
                             ? m_main.path() + " ends at byte " + size + ", inside record " + std::to_string(number) +
                                   " (its index gives " + std::to_string(content) + " bytes)"
                             : m_main.path() + " ends at byte " + size + ", before record " + std::to_string(number) +
                                   " (its index places it at byte " + std::to_string(record.offset) + ")",
                         ErrorLocation{m_main.path(), 0, number, record.offset});
    }
    throw QuillonError(err::InvalidFileFormat, kSource,
                       "the index gives record " + std::to_string(number) + " bytes " + std::to_string(record.offset) +
                           " to " + std::to_string(record.offset + 8 + content) + ", past the end of " + m_main.path() +
                           " (" + std::to_string(m_main.size()) + " bytes)",
                       in_index());
  }
  // The record with one further byte, as far as the file goes.
  m_main.read_into(record.offset, static_cast<std::size_t>(content + 9), record.bytes);
  record.type = get_le32(record.bytes, 8);
  return true;
}

std::int32_t ShapeRecordReader::records_past_index() {
  const std::int32_t listed = num_points();
  std::int64_t at = kFileHeader;
  if (listed > 0) {
    // The byte after the last listed record is where unlisted ones would begin: an entry of 50 and
    // 10 words gives 100 + 8 + 20 = 128.
    m_index.read_into(kFileHeader + kIndexRecord * (static_cast<std::int64_t>(listed) - 1), kIndexRecord, m_entry);
    // The rounded count can name an entry that is only partly there; without its offset there is
    // no place to start from.
    if (m_entry.size() < kIndexRecord) return 0;
    at = 2 * static_cast<std::int64_t>(get_be32(m_entry, 0)) + 8 + 2 * static_cast<std::int64_t>(get_be32(m_entry, 4));
  }
  // The loop's limit on this count keeps listed + more + 1 within 32 bits, and its lower bound on
  // the position ends the search when the last entry points into the file header or below zero.
  std::int32_t more = 0;
  std::string head;
  // Only a header that numbers on and a content that fits count as a record.
  while (at >= kFileHeader && at + 8 <= m_main.size() && more < std::numeric_limits<std::int32_t>::max() - listed) {
    m_main.read_into(at, 8, head);
    const std::int64_t content = 2 * static_cast<std::int64_t>(get_be32(head, 4));
    if (get_be32(head, 0) != listed + more + 1 || content < 4 || at + 8 + content > m_main.size()) break;
    ++more;
    // Content is at least 4 bytes here, so each pass moves on by 12 or more and the loop ends.
    at += 8 + content;
  }
  return more;
}

void ShapeRecordReader::require(const ShapeRecord& record, std::size_t needed, const char* what) const {
  if (record.bytes.size() < needed)
    bad_record(record, std::string(what) + " needs " + std::to_string(needed) + " bytes, the record has " +
                           std::to_string(record.bytes.size()));
}

std::int32_t ShapeRecordReader::multi_point_count(const ShapeRecord& record, std::size_t& points_at,
                                                   std::size_t& z_at) const {
  require(record, kCountsAt + 4, "the point count");
  const std::int32_t count = get_le32(record.bytes, kCountsAt);
  // Must come before the cast to size_t, which would turn a negative count into a huge one.
  if (count < 0) bad_record(record, "negative point count " + std::to_string(count));
  points_at = kCountsAt + 4;
  const std::size_t points = static_cast<std::size_t>(count);
  require(record, points_at + 16 * points, "the points");
  z_at = 0;
  if (record.type == shape::MultiPointZ) {
    // The Z range, then one Z value a point.
    z_at = points_at + 16 * points + 16;
    // With three points the points start at 48 and end at 96, the Z values start at 112 after the
    // 16-byte range, and 136 bytes are needed.
    require(record, z_at + 8 * points, "the Z values");
  }
  return count;
}

MultiPartLayout ShapeRecordReader::multi_part(const ShapeRecord& record) const {
  MultiPartLayout layout;
  require(record, kCountsAt + 8, "the part and point counts");
  layout.parts = get_le32(record.bytes, kCountsAt);
  layout.points = get_le32(record.bytes, kCountsAt + 4);
  if (layout.parts < 0 || layout.points < 0)
    bad_record(record, "negative part or point count " + std::to_string(layout.parts) + ", " + std::to_string(layout.points));
  const std::size_t parts = static_cast<std::size_t>(layout.parts), points = static_cast<std::size_t>(layout.points);
  // A MultiPatch gives a part type after each part start.
  layout.points_at = 52 + (record.type == shape::MultiPatch ? 8 : 4) * parts;
  // A PolyLineZ of 2 parts and 5 points has its points at 52 + 8 = 60, its Z values at 60 + 80 +
  // 16 = 156, and needs 196 bytes. For a MultiPatch of 2 parts the points start at 68.
  require(record, layout.points_at + 16 * points, "the points");
  if (record.type == shape::PolyLineZ || record.type == shape::PolygonZ || record.type == shape::MultiPatch) {
    layout.z_at = layout.points_at + 16 * points + 16;
    require(record, layout.z_at + 8 * points, "the Z values");
  }
  // The part count is already bounded by the record's length through the check on the points, so
  // it cannot ask for more memory than the record warrants, and the start reads below stay inside
  // the bytes.
  layout.starts.reserve(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    const std::int32_t start = get_le32(record.bytes, 52 + 4 * p);
    // A start may repeat the one before, which makes an empty part, but may not fall below it. The
    // floor of 0 for the first part rejects negative starts. With 5 points, starts 0 and 3 pass,
    // while 3 and 2 raise an error.
    const std::int32_t floor = p == 0 ? 0 : layout.starts.back();
    if (start < floor || start > layout.points)
      bad_record(record, "part " + std::to_string(p + 1) + " starts at point index " + std::to_string(start) + " of " +
                             std::to_string(layout.points));
    layout.starts.push_back(start);
  }
  return layout;
}

double ShapeRecordReader::progress() const {
  if (!m_main.is_open()) return 0;
  return file_progress(static_cast<double>(m_main.last_position()), m_main.size());
}

}  // namespace quillon::detail
