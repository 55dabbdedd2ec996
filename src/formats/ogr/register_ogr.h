#pragma once
// Registers the GIS formats through GDAL: GeoPackage, GeoJSON, KML, FlatGeobuf, GML and CSV by
// their short names, any data set GDAL reads as "ogr", and every vector driver as a member of the
// family "ogr:DRIVER". Registering loads nothing: their readers and writers, and the drivers of
// the family, come from the GDAL module (geo/GdalModule.h), loaded when one is asked for.
#include "core/FormatRegistry.h"

namespace quillon {

void register_ogr_formats(FormatRegistry& registry);

}  // namespace quillon
