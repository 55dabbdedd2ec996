#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Attaches the Landmark ASCII reader and writer ("asc").
void register_asc_formats(FormatRegistry& registry);

}  // namespace quillon
