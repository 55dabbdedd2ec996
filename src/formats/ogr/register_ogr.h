#pragma once
// Registers the GIS formats through GDAL: GeoPackage, GeoJSON, KML, FlatGeobuf, GML and CSV by
// their short names, any data set GDAL reads as "ogr", and every vector driver as "ogr:DRIVER".
#include "core/FormatRegistry.h"

namespace quillon {

void register_ogr_formats(FormatRegistry& registry);

}  // namespace quillon
