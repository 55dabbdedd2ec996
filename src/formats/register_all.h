#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Adds every format of this build to the registry, in the order of the lists; both programs call it once.
void register_all_formats(FormatRegistry& registry);

}  // namespace quillon
