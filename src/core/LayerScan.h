#pragma once
// The layer scan's pass over the lines of a text file, as the Landmark ASCII and DXF readers make
// it before reading: the scan window shows the bytes read against the file length, and the window
// system gets its turn after every line.
#include <memory>
#include <string_view>

#include "core/Services.h"

namespace quillon {

// Hands every line that (source.*next_line)(line) gives to take(line), in order; take may read
// further lines of source itself. The window's maximum is the file length, raised when the file
// turns out longer; its value is the bytes read so far, in whole 128-byte units. Source offers
// file_length() and block_position(); next_line is a member, so the loop is built for it.
template <auto next_line, typename Source, typename Take>
void scan_layer_lines(Services& services, Source& source, Take take) {
  const std::unique_ptr<ScanWindow> window = services.show_scan_window(ScanKind::Layers);
  double maximum = static_cast<double>(source.file_length());
  if (window) window->set_maximum(maximum);
  std::string_view line;
  while ((source.*next_line)(line)) {
    if (window) {
      const double position = source.block_position() * 128;
      if (maximum < position) {
        maximum = position;
        window->set_maximum(maximum);
      }
      window->set_value(position);
    }
    take(line);
    services.process_events();
  }
}

}  // namespace quillon
