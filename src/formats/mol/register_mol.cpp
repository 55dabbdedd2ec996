/*
 * Describes the WinPICS map overlay to the registry as an input format, also flagged for the
 * window, with a reader factory and no writer factory.
 */
#include "formats/mol/register_mol.h"

#include <memory>

#include "formats/mol/OverlayReader.h"

namespace quillon {

void register_mol_formats(FormatRegistry& registry) {
  FormatInfo mol;
  mol.short_name = "mol";
  mol.list_text = "WinPICS Map Overlay (*.mol)";
  mol.layer_heading = "WinPICS Map Overlay Layer";
  mol.extensions = {".mol"};
  mol.reads = true;
  mol.window_input = true;
  mol.make_reader = [](Services& services) { return std::make_unique<OverlayReader>(services); };
  registry.add(std::move(mol));
}

}  // namespace quillon
