/*
 * Walks a file in fixed steps, where the marker found at a position decides how far to move and
 * whether there is a layer byte to deliver. open resets the walk and step advances it; both marker
 * and layer come through byte_at, which holds one block of the file in memory.
 */
#include "formats/mol/OverlayRecordWalk.h"

#include <algorithm>

namespace quillon {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

bool OverlayRecordWalk::open(const std::string& path) {
  close();
  m_file = File::open(path, "rb");
  if (!m_file) return false;
  m_length = std::max<std::int64_t>(0, m_file.length());
  m_block.clear();
  m_block_start = 0;
  m_position = 0;
  m_steps = 0;
  return true;
}

void OverlayRecordWalk::close() { m_file.close_quietly(); }

std::uint8_t OverlayRecordWalk::byte_at(std::int64_t offset) {
  if (offset < 0 || offset >= m_length || !m_file) return 0;
  const std::int64_t block_end = m_block_start + static_cast<std::int64_t>(m_block.size());
  // For a marked record at 65532 the marker ends the first block at 65535; its layer byte at 65546
  // loads a block starting there, which precedes the next position, 65562.
  if (offset < m_block_start || offset >= block_end) {
    // The walk only moves forward: load the block that starts at this offset.
    m_block.resize(kBlock);
    std::size_t got = 0;
    if (std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) == 0)
      got = std::fread(m_block.data(), 1, m_block.size(), m_file.get());
    // Cut to what was read, so that the block's end never covers bytes the file did not supply.
    m_block.resize(got);
    m_block_start = offset;
    if (got == 0) return 0;
  }
  return m_block[static_cast<std::size_t>(offset - m_block_start)];
}

bool OverlayRecordWalk::step(std::uint8_t& layer) {
  const std::int64_t p = m_position;
  ++m_steps;
  const std::uint32_t marker = static_cast<std::uint32_t>(byte_at(p)) | (static_cast<std::uint32_t>(byte_at(p + 1)) << 8) |
                               (static_cast<std::uint32_t>(byte_at(p + 2)) << 16) |
                               (static_cast<std::uint32_t>(byte_at(p + 3)) << 24);
  // Bytes past the end read as 0, so a file ending in 02 00 12 still matches here; the length
  // check below then rejects it.
  if (marker != kLayerMarker) {
    m_position = p + kUnmarkedStep;
    return false;
  }
  m_position = p + kMarkedStep;
  // A record cut off before its layer byte carries no layer.
  if (p + kLayerOffset >= m_length) return false;
  layer = byte_at(p + kLayerOffset);
  return true;
}

}  // namespace quillon
