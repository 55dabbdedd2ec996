#pragma once
// A file read and written at byte positions, as the dBASE and Shapefile formats are laid out.
// Reads come from a window of the file read ahead in one block, so the small records that the
// formats hold, read one after the other, cost one system call a window; writes gather in a
// buffer and reach the file in whole blocks.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/File.h"

namespace quillon::detail {

class BinaryFile {
 public:
  // Opens an existing file for reading; a failure raises a file-access error naming the path.
  void open_read(const std::string& path);
  // Creates the file empty (replacing one of that name) for reading and writing.
  void create(const std::string& path);
  // Writes out what is buffered and closes the file; a failure raises a file-access error.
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
  int descriptor() const;
  // Writes out the bytes gathered for writing.
  void flush();
  // Writes bytes at offset straight to the file.
  void write_through(std::int64_t offset, std::string_view bytes);
  // Reads count bytes from offset straight from the file into out; the bytes read.
  std::size_t read_through(std::int64_t offset, std::size_t count, char* out);

  File m_file;
  std::string m_path;
  std::int64_t m_size = 0;
  std::int64_t m_last = 0;
  // The bytes of the file from m_window_at on, as last read ahead.
  std::vector<char> m_window;
  std::int64_t m_window_at = 0;
  // Bytes written at m_pending_at on and not yet in the file.
  std::vector<char> m_pending;
  std::int64_t m_pending_at = 0;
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
