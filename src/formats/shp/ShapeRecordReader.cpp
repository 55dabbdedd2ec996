#include "formats/shp/ShapeRecordReader.h"

#include <cmath>

#include "core/Reader.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon::detail {

namespace {
constexpr std::int64_t kFileHeader = 100;
constexpr std::int64_t kIndexRecord = 8;
constexpr std::size_t kCountsAt = 44;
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
  return static_cast<std::int32_t>(round_half_even(static_cast<double>(m_index.size() - kFileHeader) / kIndexRecord));
}

void ShapeRecordReader::bad_record(const ShapeRecord& record, const std::string& what) const {
  throw QuillonError(err::InputPastEndOfFile, "ShapefileReader", "Shape record " + std::to_string(record.number) + ": " + what,
                     ErrorLocation{m_main.path(), 0, record.number - 1, record.offset});
}

bool ShapeRecordReader::read(std::int32_t number, ShapeRecord& record) {
  const std::int64_t at = kFileHeader + kIndexRecord * (static_cast<std::int64_t>(number) - 1);
  std::string& entry = m_entry;
  m_index.read_into(at, kIndexRecord, entry);
  if (entry.size() < kIndexRecord) return false;
  record.number = number;
  record.offset = 2 * static_cast<std::int64_t>(get_be32(entry, 0));
  const std::int64_t content = 2 * static_cast<std::int64_t>(get_be32(entry, 4));
  if (record.offset < kFileHeader || record.offset + 12 > m_main.size())
    throw QuillonError(err::InputPastEndOfFile, "ShapefileReader",
                       "Index record " + std::to_string(number) + " points to byte " + std::to_string(record.offset) +
                           ", outside the main file of " + std::to_string(m_main.size()) + " bytes",
                       ErrorLocation{m_index.path(), 0, number - 1, at});
  if (content < 4 || record.offset + 8 + content > m_main.size())
    throw QuillonError(err::InputPastEndOfFile, "ShapefileReader",
                       "Index record " + std::to_string(number) + " gives a content length of " + std::to_string(content) +
                           " bytes, which does not fit the main file",
                       ErrorLocation{m_index.path(), 0, number - 1, at});
  // The record with one further byte, as far as the file goes.
  m_main.read_into(record.offset, static_cast<std::size_t>(content + 9), record.bytes);
  record.type = get_le32(record.bytes, 8);
  return true;
}

void ShapeRecordReader::require(const ShapeRecord& record, std::size_t needed, const char* what) const {
  if (record.bytes.size() < needed)
    bad_record(record, std::string(what) + " needs " + std::to_string(needed) + " bytes, the record has " +
                           std::to_string(record.bytes.size()));
}

std::int32_t ShapeRecordReader::multi_point_count(const ShapeRecord& record, std::size_t& points_at) const {
  require(record, kCountsAt + 4, "the point count");
  const std::int32_t count = get_le32(record.bytes, kCountsAt);
  if (count < 0) bad_record(record, "negative point count " + std::to_string(count));
  points_at = kCountsAt + 4;
  require(record, points_at + 16 * static_cast<std::size_t>(count), "the points");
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
  layout.points_at = 52 + 4 * parts;
  require(record, layout.points_at + 16 * points, "the points");
  if (record.type == shape::PolyLineZ || record.type == shape::PolygonZ) {
    layout.z_at = layout.points_at + 16 * points + 16;
    require(record, layout.z_at + 8 * points, "the Z values");
  }
  layout.starts.reserve(parts);
  for (std::size_t p = 0; p < parts; ++p) {
    const std::int32_t start = get_le32(record.bytes, 52 + 4 * p);
    const std::int32_t floor = p == 0 ? 0 : layout.starts.back();
    if (start < floor || start > layout.points)
      bad_record(record, "part " + std::to_string(p) + " starts at point " + std::to_string(start) + " of " +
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
