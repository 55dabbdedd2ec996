/*
 * Takes path strings apart at their last separator and asks the file system about the results. The
 * string helpers work on the text alone and never touch the disk. find_sibling joins both halves:
 * it derives stem and folder from a path, tries the exact spelling, then scans the folder. No
 * state is kept between calls, and a file system failure comes back as false or empty.
 */
#include "util/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace quillon {

namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }

std::size_t last_separator(const std::string& path) {
  const auto pos = path.find_last_of("/\\");
  return pos;
}
}  // namespace

bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // A folder is not a file; nor is a pipe or a device, whose open would wait for a writer.
  if (!S_ISREG(st.st_mode)) return false;
  // Opening the file tests read permission, which stat does not need.
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

std::string strip_extension(const std::string& path) {
  // Only the last "." counts: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty stem.
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return path;
  const auto sep = last_separator(path);
  if (sep != std::string::npos && sep > dot) return path;  // the "." belongs to a folder name
  return path.substr(0, dot);
}

std::string file_name_part(const std::string& path) {
  const auto sep = last_separator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string folder_part(const std::string& path) {
  const auto sep = last_separator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string extension_of(const std::string& path) {
  // Searching the name alone keeps a folder's "." out: "maps.old/wells" has no extension.
  const std::string name = file_name_part(path);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string add_backslash(const std::string& path) {
  if (!path.empty() && is_separator(path.back())) return path;
  // "C:\maps" gets "\", while "maps" and the mixed "a/b\c" get "/".
  const bool backslashes_only = path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
  return path + (backslashes_only ? '\\' : '/');
}

std::string ascii_lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ascii_upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool i_equals(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // The size test comes first, as std::equal would otherwise read past a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string find_sibling(const std::string& path, std::string_view extension) {
  const std::string stem = strip_extension(path);
  const std::string exact = stem + std::string(extension);
  // The exact spelling wins over other letter cases and saves the scan.
  if (file_exists(exact)) return exact;
  const std::string folder = folder_part(path);
  const std::string wanted = file_name_part(stem) + std::string(extension);
  std::error_code ec;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  // An unreadable folder or a failed step sets ec, which ends the loop with an empty result. Among
  // names differing only in case, the first one listed is taken.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (i_equals(name, wanted) && file_exists(folder + name)) return folder + name;
  }
  return {};
}

bool same_existing_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = std::filesystem::equivalent(a, b, ec);
  return !ec && same;
}

void remove_regular_file(const std::string& path) noexcept {
  struct stat st {};
  // lstat looks at a link itself, so a symbolic link stays even when it names a regular file.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace quillon
