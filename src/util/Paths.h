#pragma once
// Path and file helpers. Paths are taken apart at "/" and at "\" alike; an extension is found only
// in the last component; the letter case of a path is never changed.
#include <string>
#include <string_view>

namespace quillon {

// True when the file can be opened for reading; a folder (or a pipe, a device) is not a file.
bool file_exists(const std::string& path);

// The path without its extension; the "." must lie in the last component, so C:\maps.old\wells
// stays whole. Empty gives empty; a path without extension is returned whole.
std::string strip_extension(const std::string& path);
// The part after the last separator; a path without one is returned whole.
std::string file_name_part(const std::string& path);
// The path up to and including its last separator; empty when it has none.
std::string folder_part(const std::string& path);
// The extension with its "." (".dxf"), as written; empty when there is none.
std::string extension_of(const std::string& path);
// The path with a separator appended unless it already ends in one ("/" is used on this platform
// unless the path already uses "\" only).
std::string add_backslash(const std::string& path);

std::string ascii_lower(std::string text);
std::string ascii_upper(std::string text);
bool i_equals(std::string_view a, std::string_view b);
// The text without its trailing spaces.
inline std::string_view trim_trailing_spaces(std::string_view text) {
  std::size_t size = text.size();
  while (size > 0 && text[size - 1] == ' ') --size;
  return {text.data(), size};
}
// The text without its leading and trailing spaces (no other white space). Inline and without
// substr's range checks, as the readers trim every code line and field.
inline std::string_view trim_spaces(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first != last && *first == ' ') ++first;
  while (last != first && last[-1] == ' ') --last;
  return {first, static_cast<std::size_t>(last - first)};
}
// The text up to its first NUL byte, as fixed-width fields of binary files are padded; a text
// without one whole.
inline std::string_view cut_at_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// A sibling of path with another extension, found whatever the letter case of that extension and
// of the stem as written in the folder: "MAP.SHP" finds "MAP.shx". Empty when there is none.
std::string find_sibling(const std::string& path, std::string_view extension);

// Removes path when it names a regular file; a pipe, a device or a link to one stays.
void remove_regular_file(const std::string& path) noexcept;

// True when both paths exist and name the same file (through "..", links or another spelling).
bool same_existing_file(const std::string& a, const std::string& b);

}  // namespace quillon
