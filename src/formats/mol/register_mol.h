#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Attaches the WinPICS map overlay reader ("mol").
void register_mol_formats(FormatRegistry& registry);

}  // namespace quillon
