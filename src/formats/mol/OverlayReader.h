#pragma once
// OverlayReader: the WinPICS map overlay reader. Only the layer numbers of the file's marked
// records are read; graphic records are not decoded, so the reader hands out no features.
#include <cstdint>
#include <string>

#include "core/Reader.h"
#include "core/Services.h"

namespace quillon {

class OverlayReader : public Reader {
 public:
  explicit OverlayReader(Services& services) : m_services(services) {}

  // Opens the file and collects the layer numbers of its marked records into Layers (the layer
  // scan, with LayerScanDialog shown). A file that cannot be opened raises a file access error.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }

  // Gives the entity the code of its layer and nothing else; the input is exhausted afterwards. A
  // file without a single marked record gives a warning.
  void next_entity(Entity& entity) override;
  // Stays 0, as nothing of the input is consumed; an empty file stands at 100 as in every reader.
  double progress() const override;
  bool at_end() const override { return m_eof; }

  // The input's read position in 128-byte units: nothing is read from it.
  double block_position() const { return 0; }

 private:
  Collection scan_layers();

  Services& m_services;
  std::string m_filename;
  std::int64_t m_length = 0;
  bool m_open = false;
  bool m_eof = true;
  std::int64_t m_marked = 0;  // marked records the layer scan found
};

}  // namespace quillon
