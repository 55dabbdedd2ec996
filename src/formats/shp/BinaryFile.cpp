/*
 * Reads and writes blocks at given offsets over one stdio stream, and converts numbers to and from
 * the bytes of such blocks. The size is taken at opening and then kept up to date by the writes,
 * so reads are clamped and appends placed without asking the file system again. The stream's
 * position is remembered too, which spares a seek when blocks follow one another. The number
 * helpers work by shifts, so the host's byte order does not matter.
 */
#include "formats/shp/BinaryFile.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "util/Error.h"

namespace quillon::detail {

// Reports errno, so call it straight after the failing call, before anything else can change the
// value.
void BinaryFile::fail(const std::string& what) const {
  throw QuillonError(err::FileAccess, "BinaryFile", what + ": " + std::strerror(errno), ErrorLocation{m_path});
}

void BinaryFile::open_read(const std::string& path) {
  // A file still open is closed without reporting errors; a caller that needs to know its last
  // writes succeeded calls close() first.
  close_quietly();
  m_path = path;
  m_file = File::open(path, "rb");
  if (!m_file) fail("Cannot open the file");
  std::error_code ec;
  const auto length = std::filesystem::file_size(path, ec);
  // A length that cannot be found counts as 0, and read_into then returns nothing.
  m_size = ec ? 0 : static_cast<std::int64_t>(length);
  m_pos = 0;
  m_last = 0;
}

void BinaryFile::create(const std::string& path) {
  close_quietly();
  m_path = path;
  m_file = File::open(path, "w+b");
  if (!m_file) fail("Cannot create the file");
  m_size = 0;
  m_pos = 0;
  m_last = 0;
}

void BinaryFile::close() {
  if (!m_file.close()) fail("Cannot write the file");
}

void BinaryFile::close_quietly() noexcept { m_file.close_quietly(); }

std::string BinaryFile::read_at(std::int64_t offset, std::size_t count) {
  std::string bytes;
  read_into(offset, count, bytes);
  return bytes;
}

void BinaryFile::read_into(std::int64_t offset, std::size_t count, std::string& bytes) {
  bytes.clear();
  // A closed file or an offset outside it gives an empty buffer, not an error, so callers check
  // the size they got.
  if (!m_file || offset < 0 || offset >= m_size) return;
  const auto available = static_cast<std::size_t>(m_size - offset);
  // With 100 bytes in the file, asking for 32 at offset 90 gives 10.
  if (count > available) count = available;
  if (m_pos != offset && fseeko(m_file.get(), offset, SEEK_SET) != 0) fail("Cannot read the file");
  bytes.resize(count);
  const std::size_t got = std::fread(bytes.data(), 1, count, m_file.get());
  bytes.resize(got);
  m_pos = offset + static_cast<std::int64_t>(got);
  m_last = m_pos;
}

void BinaryFile::write_at(std::int64_t offset, std::string_view bytes) {
  if (!m_file) throw QuillonError(err::FileNameNotEntered, "BinaryFile", "The file is not open", ErrorLocation{m_path});
  if (m_pos != offset && fseeko(m_file.get(), offset, SEEK_SET) != 0) fail("Cannot write the file");
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size()) {
    // After a failed write the stream may stand anywhere; -1 matches no valid offset, so the next
    // access seeks first.
    m_pos = -1;
    fail("Cannot write the file");
  }
  m_pos = offset + static_cast<std::int64_t>(bytes.size());
  m_last = m_pos;
  // Only a write past the end grows the size. In a file of 100 bytes, rewriting 4 at offset 24
  // leaves 100, so a following append still starts at 100.
  if (m_pos > m_size) m_size = m_pos;
}

namespace {
// The caller must make sure that four bytes exist from at; nothing is checked here. Going through
// unsigned char keeps a byte such as 0xFF from being sign-extended over the higher bits.
std::uint32_t get_u32le(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
// Its own inverse, so the same swap serves reading and writing: 0x0000270A becomes 0x0A270000.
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

// The sign comes from the top bit of the second byte: FF FF gives -1, and 00 80 gives -32768, not
// 32768.
std::int16_t get_le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                              static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::int32_t get_be32(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(swap32(get_u32le(bytes, at)));
}

// Needs eight bytes from at, the low half first. The bits are taken over unchanged: 1.0 is stored
// as six zero bytes, then F0 3F.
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

// Swapping first makes the little-endian append put the highest byte in front: 9994 is written as
// 00 00 27 0A.
void put_be32(std::string& bytes, std::int32_t value) {
  put_u32le(bytes, swap32(static_cast<std::uint32_t>(value)));
}

void put_double(std::string& bytes, double value) {
  char out[8];
  store_double(out, value);
  bytes.append(out, 8);
}

}  // namespace quillon::detail
