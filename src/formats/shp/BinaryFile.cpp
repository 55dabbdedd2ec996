/*
 * Reads and writes a file by position with pread and pwrite, holding a read-ahead window and one
 * run of gathered writes. A read first flushes the gathered bytes, and a write drops the window,
 * so neither buffer hides what the other did. The size is tracked here and counts bytes still
 * waiting to be written. The functions at the end turn numbers into bytes of a fixed order with
 * shifts, whatever order the machine uses.
 */
#include "formats/shp/BinaryFile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "util/Error.h"

namespace quillon::detail {

namespace {
// Large enough that a window holds many records and a block write is a whole one for the disk.
constexpr std::size_t kBlock = std::size_t{1} << 18;
}  // namespace

// The message takes its reason from errno, so call this right after the failing call, before
// anything else can change it.
void BinaryFile::fail(const std::string& what) const {
  throw QuillonError(err::FileAccess, "BinaryFile", what + ": " + std::strerror(errno), ErrorLocation{m_path});
}

int BinaryFile::descriptor() const { return ::fileno(m_file.get()); }

void BinaryFile::open_read(const std::string& path) {
  // Must come before m_path and m_file change: bytes still gathered belong to the earlier file and
  // are written there.
  close_quietly();
  m_path = path;
  m_file = File::open(path, "rb");
  if (!m_file) fail("Cannot open the file");
  std::error_code ec;
  const auto length = std::filesystem::file_size(path, ec);
  // A size that cannot be found counts as 0, and read_into then returns nothing for this file.
  m_size = ec ? 0 : static_cast<std::int64_t>(length);
  m_last = 0;
}

void BinaryFile::create(const std::string& path) {
  close_quietly();
  m_path = path;
  m_file = File::open(path, "w+b");
  if (!m_file) fail("Cannot create the file");
  m_size = 0;
  m_last = 0;
}

void BinaryFile::close() {
  if (!m_file) return;
  try {
    flush();
  } catch (...) {
    // flush has already given up the bytes that failed, so this only releases the file and does
    // not write them again.
    close_quietly();
    throw;
  }
  if (!m_file.close()) fail("Cannot write the file");
}

void BinaryFile::close_quietly() noexcept {
  // Whatever was written stays in the file, as a stream would have left it.
  if (m_file && !m_pending.empty()) {
    // Kept so that an error path that closes first can still report the errno of its own failure.
    const int error = errno;
    try {
      flush();
    } catch (...) {
    }
    errno = error;
  }
  m_pending.clear();
  m_window.clear();
  m_window_at = 0;
  m_file.close_quietly();
}

std::string BinaryFile::read_at(std::int64_t offset, std::size_t count) {
  std::string bytes;
  read_into(offset, count, bytes);
  return bytes;
}

std::size_t BinaryFile::read_through(std::int64_t offset, std::size_t count, char* out) {
  std::size_t got = 0;
  // pread may return less than asked, so it is repeated until count is reached or the file ends; a
  // signal (EINTR) only causes another try.
  while (got < count) {
    const ssize_t n = ::pread(descriptor(), out + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("Cannot read the file");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void BinaryFile::read_into(std::int64_t offset, std::size_t count, std::string& bytes) {
  bytes.clear();
  if (!m_file || offset < 0 || offset >= m_size) return;
  const auto available = static_cast<std::size_t>(m_size - offset);
  // With a size of 100, 20 bytes asked at offset 90 become 10.
  if (count > available) count = available;
  // The bytes asked for may still be gathered in memory, where pread would not find them.
  flush();
  const auto window_end = m_window_at + static_cast<std::int64_t>(m_window.size());
  // The window serves only requests wholly inside it. One at 0 holds 262144 bytes, so 100 bytes at
  // 262100 would end at 262200 and a new window is read from 262100.
  if (offset < m_window_at || offset + static_cast<std::int64_t>(count) > window_end) {
    if (count >= kBlock) {
      // Larger than a window: straight into the caller's buffer.
      bytes.resize(count);
      bytes.resize(read_through(offset, count, bytes.data()));
      m_last = offset + static_cast<std::int64_t>(bytes.size());
      return;
    }
    m_window.resize(kBlock);
    m_window.resize(read_through(offset, kBlock, m_window.data()));
    m_window_at = offset;
    // Fewer bytes may arrive than m_size promised, for instance when the file was shortened after
    // opening.
    if (m_window.size() < count) count = m_window.size();
  }
  bytes.assign(m_window.data() + (offset - m_window_at), count);
  m_last = offset + static_cast<std::int64_t>(count);
}

void BinaryFile::write_through(std::int64_t offset, std::string_view bytes) {
  for (std::size_t put = 0; put < bytes.size();) {
    const ssize_t n = ::pwrite(descriptor(), bytes.data() + put, bytes.size() - put,
                               static_cast<off_t>(offset) + static_cast<off_t>(put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so one is supplied for the message in fail.
      if (n == 0) errno = EIO;
      fail("Cannot write the file");
    }
    put += static_cast<std::size_t>(n);
  }
}

void BinaryFile::flush() {
  if (m_pending.empty()) return;
  // Taken out first: a failing write is not tried again on close.
  std::vector<char> pending;
  pending.swap(m_pending);
  write_through(m_pending_at, std::string_view(pending.data(), pending.size()));
  pending.clear();
  // Hands the emptied buffer back, so its memory serves the next run of writes.
  m_pending.swap(pending);
}

void BinaryFile::write_at(std::int64_t offset, std::string_view bytes) {
  if (!m_file) throw QuillonError(err::FileNameNotEntered, "BinaryFile", "The file is not open", ErrorLocation{m_path});
  // What was read ahead may no longer be what the file holds.
  m_window.clear();
  // Only a write that starts where the gathered run ends can join it: after 28 bytes at 100, one
  // at 128 joins, while one at 24 flushes the run and starts another.
  const bool follows = !m_pending.empty() && offset == m_pending_at + static_cast<std::int64_t>(m_pending.size());
  if (!follows) {
    flush();
    m_pending_at = offset;
  }
  m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
  if (m_pending.size() >= kBlock) flush();
  m_last = offset + static_cast<std::int64_t>(bytes.size());
  // Overwriting earlier bytes leaves the size alone; writing past the end raises it at once, so
  // append lands after bytes not yet flushed.
  if (m_last > m_size) m_size = m_last;
}

namespace {
// The caller makes sure that four bytes exist from at on. Going through unsigned char keeps a byte
// above 0x7F from spreading its sign over the higher bits.
std::uint32_t get_u32le(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
// Turns 0x11223344 into 0x44332211; applied twice it gives the value back, so reading and writing
// share it.
std::uint32_t swap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
// Fields are appended whole, not byte by byte: one size check per field.
void put_u32le(std::string& b, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  b.append(bytes, 4);
}
}  // namespace

std::int32_t get_le32(std::string_view bytes, std::size_t at) { return static_cast<std::int32_t>(get_u32le(bytes, at)); }

std::int16_t get_le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                              static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::int32_t get_be32(std::string_view bytes, std::size_t at) {
  // Bytes 00 00 01 00 are read as 0x00010000 and swapped to 0x00000100, which is 256.
  return static_cast<std::int32_t>(swap32(get_u32le(bytes, at)));
}

double get_double(std::string_view bytes, std::size_t at) {
  const std::uint64_t v = static_cast<std::uint64_t>(get_u32le(bytes, at)) |
                          static_cast<std::uint64_t>(get_u32le(bytes, at + 4)) << 32;
  return std::bit_cast<double>(v);
}

void put_le32(std::string& bytes, std::int32_t value) { put_u32le(bytes, static_cast<std::uint32_t>(value)); }

void put_le16(std::string& bytes, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  bytes.push_back(static_cast<char>(v & 0xFF));
  bytes.push_back(static_cast<char>(v >> 8));
}

void put_be32(std::string& bytes, std::int32_t value) {
  put_u32le(bytes, swap32(static_cast<std::uint32_t>(value)));
}

void put_double(std::string& bytes, double value) {
  char out[8];
  store_double(out, value);
  bytes.append(out, 8);
}

}  // namespace quillon::detail
