#include "formats/mol/register_mol.h"

#include <memory>

#include "formats/mol/MolInFilter.h"

namespace quillon {

void register_mol_formats(FormatRegistry& registry) {
  registry.RegisterReader("mol", [](Services& services) { return std::make_unique<MolInFilter>(services); });
}

}  // namespace quillon
