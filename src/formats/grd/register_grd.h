#pragma once
// Registers the township/range digitizer writer.
#include "core/FormatRegistry.h"

namespace quillon {

void register_grd_formats(FormatRegistry& registry);

}  // namespace quillon
