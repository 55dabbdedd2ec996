#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Adds the township/range digitizer format ("grd"), written only and not offered by the window.
void register_grd_formats(FormatRegistry& registry);

}  // namespace quillon
