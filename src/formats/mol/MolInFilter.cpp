/*
 * Collects the layer numbers of a file's marked records and decodes no graphics. set_filename does
 * all the reading, as ScanLayers steps a MolRecordWalk to its end; GetNextEntity afterwards just
 * looks up the code for the entity's layer and sets the end flag.
 */
#include "formats/mol/MolInFilter.h"

#include <algorithm>
#include <memory>

#include "core/Collection.h"
#include "formats/asc/AscInFilter.h"
#include "formats/mol/MolRecordWalk.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon {

void MolInFilter::set_filename(const std::string& path) {
  m_filename = path;
  // Closed and at the end while the scan runs: if ScanLayers raises, the filter stays in that
  // state and GetNextEntity does nothing.
  m_open = false;
  m_eof = true;
  m_layers = ScanLayers();
  m_open = true;
  // Records are not decoded, so the only call that reads anything is the first GetNextEntity.
  m_eof = false;
}

Collection MolInFilter::ScanLayers() {
  Collection layers;
  MolRecordWalk walk;
  if (!walk.Open(m_filename)) RaiseError(err::FileAccess, {m_filename, 0, -1, -1}, "cannot open the file");
  m_length = walk.FileLength();
  std::unique_ptr<ScanWindow> window = m_services.ShowScanWindow(ScanKind::Layers);
  if (window) window->SetMaximum(static_cast<double>(m_length));
  do {
    std::uint8_t layer = 0;
    if (walk.Step(layer)) {
      std::string name = FormatInteger(layer);
      // An index of 0 means the name is absent, so each number is listed once: marked records on
      // layers 3, 1 and 3 give two entries.
      if (layers.IndexOf(name) == 0) layers.Add(std::move(name));
    }
    if (window) window->SetValue(static_cast<double>(std::min(walk.Position() + 1, m_length)));
    m_services.ProcessEvents();
  } while (!walk.Done());
  return layers;
}

void MolInFilter::GetNextEntity(tEntity& entity) {
  if (!m_open) return;
  entity.CDFCode = CodeForLayer(m_layers, m_codes, entity.Layer);
  m_eof = true;
}

double MolInFilter::Progress() const {
  if (!m_open || m_length <= 0) return 0;
  // A Loc() of 5 with a length of 1280 gives 50. The test above keeps an empty file from causing a
  // division by zero.
  return std::min(100.0, Loc() * 12800 / static_cast<double>(m_length));
}

void MolInFilter::UpdateExtents(const tEntity& entity, double& MinX, double& MinY, double& MinZ, double& MaxX,
                                double& MaxY, double& MaxZ) {
  AscInFilter::UpdateExtents(entity, MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
}

}  // namespace quillon
