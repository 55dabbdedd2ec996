#pragma once
// Registration of the CDF reader and writer.
#include <string>

#include "core/FormatRegistry.h"

namespace quillon {

// Registers "cdf" as reader and writer. The reader's code tables come from the explicit paths
// when given (a front end's table options; registering again replaces the factories), else they
// are searched for (core/TableLocation.h).
void register_cdf_formats(FormatRegistry& registry, const std::string& cdf_map_path = {},
                          const std::string& lngsl_path = {});

}  // namespace quillon
