#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Adds AutoCAD DXF ("dxf"), read and written.
void register_dxf_formats(FormatRegistry& registry);

}  // namespace quillon
