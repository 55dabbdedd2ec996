#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Attaches every format's reader and writer to the registry; both programs call it once.
void register_all_formats(FormatRegistry& registry);

}  // namespace quillon
