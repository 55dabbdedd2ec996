#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Adds Geographix CDF ("cdf"), read and written. The reader's code tables are searched for
// (core/TableLocation.h) unless a front end gives their paths (make_reader_with_tables).
void register_cdf_formats(FormatRegistry& registry);

}  // namespace quillon
