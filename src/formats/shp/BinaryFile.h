#pragma once
// A file read and written at byte positions, as the dBASE and Shapefile formats are laid out.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/File.h"

namespace quillon::detail {

class BinaryFile {
 public:
  // Opens an existing file for reading; a failure raises a file-access error naming the path.
  void open_read(const std::string& path);
  // Creates the file empty (replacing one of that name) for reading and writing.
  void create(const std::string& path);
  // Closes the file; a failure to write what was buffered raises a file-access error.
  void close();
  // Closes without raising (for destructors and error paths).
  void close_quietly() noexcept;

  bool is_open() const { return m_file.is_open(); }
  const std::string& path() const { return m_path; }
  std::int64_t size() const { return m_size; }
  // One past the last byte read or written.
  std::int64_t last_position() const { return m_last; }

  // Up to count bytes from offset; fewer (or none) where the file ends.
  std::string read_at(std::int64_t offset, std::size_t count);
  // The same into a buffer the caller reuses.
  void read_into(std::int64_t offset, std::size_t count, std::string& bytes);
  void write_at(std::int64_t offset, std::string_view bytes);
  void append(std::string_view bytes) { write_at(m_size, bytes); }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  File m_file;
  std::string m_path;
  std::int64_t m_size = 0;
  std::int64_t m_pos = 0;  // where the stream stands, -1 when unknown
  std::int64_t m_last = 0;
};

// Little- and big-endian fields in byte buffers.
std::int32_t get_le32(std::string_view bytes, std::size_t at);
std::int16_t get_le16(std::string_view bytes, std::size_t at);
std::int32_t get_be32(std::string_view bytes, std::size_t at);
double get_double(std::string_view bytes, std::size_t at);
void put_le32(std::string& bytes, std::int32_t value);
void put_le16(std::string& bytes, std::int16_t value);
void put_be32(std::string& bytes, std::int32_t value);
void put_double(std::string& bytes, double value);
// Stores a double little-endian at out (eight bytes), for runs of coordinates written in place.
inline void store_double(char* out, double value) {
  const auto v = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace quillon::detail
