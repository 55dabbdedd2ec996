#pragma once
// Registers the Shapefile reader (single and multiple input) and writer.
#include "core/FormatRegistry.h"

namespace quillon {

void register_shp_formats(FormatRegistry& registry);

}  // namespace quillon
