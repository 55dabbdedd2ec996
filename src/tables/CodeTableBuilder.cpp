/*
 * Turns a comma-separated list into the bytes of two fixed-record table files and writes them.
 * parse_code_table_list makes the entries, cdf_map_bytes and lngsl_bytes each lay them out as one
 * record per entry in list order, and write_code_tables puts both results on disk. Offsets and
 * widths here must agree with those the table readers use, as CodeTable does for the code and
 * description. Bad input raises an error instead of being cut to fit.
 */
#include "tables/CodeTableBuilder.h"

#include <algorithm>
#include <cstdio>

#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/Error.h"
#include "util/File.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon {

namespace {

// Overwrites as many bytes as text has, so the record keeps its length and the rest of the field
// keeps the fill it had before.
void put_field(std::string& record, std::size_t offset, std::size_t width, const std::string& text,
               const char* what, const char* table) {
  if (text.size() > width)
    raise_error(err::Overflow, "CodeTableBuilder", {table},
                std::string(what) + " " + quoted_excerpt(text) + " is longer than " + std::to_string(width));
  record.replace(offset, text.size(), text);
}

// Stores the low byte first: 300 is 0x012C and becomes 2C 01. Going through the unsigned type
// keeps the bit pattern of negative values, so -1 becomes FF FF.
void put_int16(std::string& record, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

void write_file(const std::string& path, const std::string& bytes) {
  File out = File::open(path, "wb");
  const bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed write.
  // The close stands first in the test so that it also runs after a short write.
  if (!out.close() || !ok) raise_error(err::FileAccess, "CodeTableBuilder", {path}, "cannot write the table");
}

}  // namespace

std::vector<CodeTableEntry> parse_code_table_list(const std::string& text, const std::string& source) {
  std::vector<CodeTableEntry> entries;
  std::size_t start = 0;
  std::int64_t line_number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so errors name the line as an editor
    // shows it.
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = trim_spaces(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;

    const ErrorLocation where{source, line_number};
    const std::size_t c1 = line.find(',');
    // A missing comma carries npos on to c3, so the single test below catches a line with too few
    // fields.
    const std::size_t c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
    const std::size_t c3 = c2 == std::string::npos ? c2 : line.find(',', c2 + 1);
    if (c3 == std::string::npos)
      raise_error(err::TypeMismatch, "CodeTableBuilder", where, "expected code, line colour, text colour, description");
    CodeTableEntry entry;
    entry.code = std::string(trim_spaces(std::string_view(line).substr(0, c1)));
    entry.line_colour = round_to_int16(parse_strict(std::string_view(line).substr(c1 + 1, c2 - c1 - 1), where), where);
    entry.text_colour = round_to_int16(parse_strict(std::string_view(line).substr(c2 + 1, c3 - c2 - 1), where), where);
    // Everything after the third comma belongs to the description: "A1,3,7,road, paved" gives
    // "road, paved".
    entry.description = std::string(trim_spaces(std::string_view(line).substr(c3 + 1)));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string cdf_map_bytes(const std::vector<CodeTableEntry>& entries) {
  std::string bytes;
  for (const auto& e : entries) {
    // The uninterpreted bytes hold spaces, as the package's own files do.
    std::string record(kCodeTableRecordSize, ' ');
    // The fields are cleared to NUL over the spaces, because readers cut at a NUL and would
    // otherwise take the padding as part of a short code.
    record.replace(2, 3, 3, '\0');
    record.replace(12, 4, 4, '\0');
    record.replace(24, 43, 43, '\0');
    // Checked before the split, so the message shows the whole code and not just its tail.
    if (e.code.size() > 7)
      raise_error(err::Overflow, "CodeTableBuilder", {kCodeTableFileName}, "code \"" + e.code + "\" is longer than 7");
    put_field(record, 2, 3, e.code.substr(0, std::min<std::size_t>(3, e.code.size())), "code", kCodeTableFileName);
    // "ABCDE" puts "ABC" at 2 and "DE" at 12; the two NULs left after it end the code when it is
    // read back.
    if (e.code.size() > 3) put_field(record, 12, 4, e.code.substr(3), "code", kCodeTableFileName);
    put_field(record, 24, 43, e.description, "description", kCodeTableFileName);
    bytes += record;
  }
  return bytes;
}

std::string lngsl_bytes(const std::vector<CodeTableEntry>& entries) {
  std::string bytes;
  for (const auto& e : entries) {
    std::string record(kStyleTableRecordSize, '\0');
    // The limit of 40 is tighter than the 43 of the other table, so an entry meant for both must
    // fit 40.
    put_field(record, 4, 40, e.description, "description", kStyleTableFileName);
    put_int16(record, 44, e.line_colour);
    put_int16(record, 76, e.text_colour);
    bytes += record;
  }
  return bytes;
}

void write_code_tables(const std::vector<CodeTableEntry>& entries, const std::string& cdf_map_path,
                     const std::string& lngsl_path) {
  write_file(cdf_map_path, cdf_map_bytes(entries));
  write_file(lngsl_path, lngsl_bytes(entries));
}

}  // namespace quillon
