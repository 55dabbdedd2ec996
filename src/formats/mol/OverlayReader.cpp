#include "formats/mol/OverlayReader.h"

#include <algorithm>
#include <memory>

#include "core/Collection.h"
#include "formats/mol/OverlayRecordWalk.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {

void OverlayReader::set_filename(const std::string& path) {
  m_filename = path;
  m_open = false;
  m_eof = true;
  m_marked = 0;
  m_layers = scan_layers();
  m_open = true;
  // Records are not decoded, so the only call that reads anything is the first next_entity.
  m_eof = false;
}

Collection OverlayReader::scan_layers() {
  Collection layers;
  OverlayRecordWalk walk;
  if (!walk.open(m_filename)) raise_error(err::FileAccess, "OverlayReader", {m_filename}, "cannot open the file");
  m_length = walk.file_length();
  std::unique_ptr<ScanWindow> window = m_services.show_scan_window(ScanKind::Layers);
  if (window) window->set_maximum(static_cast<double>(m_length));
  do {
    std::uint8_t layer = 0;
    if (walk.step(layer)) {
      ++m_marked;
      std::string name = format_integer(layer);
      if (layers.index_of(name) == 0) layers.add(std::move(name));
    }
    if (window) window->set_value(static_cast<double>(std::min(walk.position() + 1, m_length)));
    m_services.process_events();
  } while (!walk.done());
  return layers;
}

void OverlayReader::next_entity(Entity& entity) {
  if (!m_open) return;
  entity.code = code_for_layer(m_layers, m_codes, entity.layer);
  // This call ends the file; a file without one marked record is no overlay at all.
  if (!m_eof && m_marked == 0) m_services.warn("no WinPICS map overlay records found in " + m_filename);
  m_eof = true;
}

double OverlayReader::progress() const {
  if (!m_open) return 0;
  return file_progress(block_position() * 128, m_length);
}

}  // namespace quillon
