#include "formats/register_all.h"

#include "formats/asc/register_asc.h"
#include "formats/mol/register_mol.h"

namespace quillon {

void register_all_formats(FormatRegistry& registry) {
  register_asc_formats(registry);
  register_mol_formats(registry);
}

}  // namespace quillon
