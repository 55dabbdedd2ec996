#pragma once
// The Landmark ASCII vocabulary shared by the reader and the writer: record keywords and the
// field splitting both sides agree on.
#include <cstddef>
#include <string_view>
#include <vector>

namespace quillon::asc {

// Record keywords, as the writer spells them; the reader compares upper-cased keywords.
inline constexpr std::string_view kMetafile = "METAFILE";
inline constexpr std::string_view kLine = "LINE";
inline constexpr std::string_view kPolygon = "POLYGON";
inline constexpr std::string_view kXY = "XY";
inline constexpr std::string_view kVector = "VECTOR";
inline constexpr std::string_view kText = "TEXT";

// Fields each record needs before its numbers can be read (counted with field 0).
inline constexpr std::size_t kXYFields = 3;
inline constexpr std::size_t kVectorFields = 5;
inline constexpr std::size_t kTextFields = 5;

// The METAFILE header carries at most this many characters of the file's title.
inline constexpr std::size_t kTitleLength = 8;

// Splits text at every separator; there is no quoting, so "a,,b" gives three fields and a text
// without separator gives itself. The views point into text.
void split_fields(std::string_view text, char separator, std::vector<std::string_view>& fields);

// True when the line holds nothing but spaces (or nothing at all); such lines carry no record.
bool is_blank_line(std::string_view line);

}  // namespace quillon::asc
