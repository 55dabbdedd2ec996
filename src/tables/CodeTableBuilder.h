#pragma once
// Building "$CDF.MAP" and "$LNGSL.DAT" files from a readable list, for examples and tests.
//
// The list is text, one entry per line: code, line colour, text colour, description, separated
// by commas (the description, last, may itself hold commas). Blank lines and lines starting
// with "#" are skipped. Every entry gives one record in each table, in list order.
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

struct CodeTableEntry {
  std::string code;         // up to 7 characters; a shorter code is NUL-padded in the record
  std::string description;  // up to 43 characters ($CDF.MAP) and 40 ($LNGSL.DAT)
  std::int16_t line_colour = 0;
  std::int16_t text_colour = 0;
};

// The entries of a list; a malformed line raises error 13 naming source and line.
std::vector<CodeTableEntry> parse_code_table_list(const std::string& text, const std::string& source);

// The bytes of the two table files. A field too long for its record raises error 6.
std::string cdf_map_bytes(const std::vector<CodeTableEntry>& entries);
std::string lngsl_bytes(const std::vector<CodeTableEntry>& entries);

// Writes both files; a file that cannot be written raises the file-access error.
void write_code_tables(const std::vector<CodeTableEntry>& entries, const std::string& cdf_map_path,
                     const std::string& lngsl_path);

}  // namespace quillon
