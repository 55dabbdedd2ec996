#pragma once
// The WinPICS map overlay tokenizer: walks the record positions of a .mol file and yields the
// layer byte of every marked record. The file is read in large blocks, never trusted for sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "util/File.h"

namespace quillon {

class OverlayRecordWalk {
 public:
  // The little-endian record marker of a record that carries a layer number (bytes 02 00 12 00).
  static constexpr std::uint32_t kLayerMarker = 0x00120002;
  // Offset of the layer byte inside a marked record.
  static constexpr std::int64_t kLayerOffset = 14;
  // Steps from a marked and from an unmarked position.
  static constexpr std::int64_t kMarkedStep = 30;
  static constexpr std::int64_t kUnmarkedStep = 12;

  // Opens path for the walk from offset 0; false when it cannot be opened.
  bool open(const std::string& path);
  void close();

  // Reads the record at the current position and steps past it. True when the position held a
  // marked record whose layer byte lies inside the file; that byte is put into layer.
  bool step(std::uint8_t& layer);
  // The walk is over once the position counted from 1 reaches the file length. The first
  // position is always read, so an empty file is stepped once.
  bool done() const { return m_steps > 0 && m_position + 1 >= m_length; }

  std::int64_t position() const { return m_position; }
  std::int64_t file_length() const { return m_length; }

 private:
  // The byte at offset, 0 past the end of the file.
  std::uint8_t byte_at(std::int64_t offset);

  File m_file;
  std::vector<std::uint8_t> m_block;
  std::int64_t m_block_start = 0;
  std::int64_t m_position = 0;
  std::int64_t m_length = 0;
  std::int64_t m_steps = 0;
};

}  // namespace quillon
