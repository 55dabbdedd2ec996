#pragma once
#include "core/FormatRegistry.h"

namespace quillon {

// Adds the ESRI Shapefile ("shp"), read and written.
void register_shp_formats(FormatRegistry& registry);

// Adds the multiple-Shapefile input ("multishp"): several Shapefiles of one folder read one after
// the other by the same reader. A format of its own so that it takes its own place in the lists.
void register_multishp_formats(FormatRegistry& registry);

}  // namespace quillon
