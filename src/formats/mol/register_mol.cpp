#include "formats/mol/register_mol.h"

#include <memory>

#include "formats/mol/OverlayReader.h"

namespace quillon {

void register_mol_formats(FormatRegistry& registry) {
  registry.register_reader("mol", [](Services& services) { return std::make_unique<OverlayReader>(services); });
}

}  // namespace quillon
