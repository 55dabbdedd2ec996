#pragma once
// The GDAL side of coordinate systems, reprojection and the EPSG catalogue: compiled into the
// GDAL module only (geo/GdalModule.h).
#include <memory>
#include <string>
#include <vector>

#include "geo/CoordinateSystem.h"
#include "geo/GdalModule.h"

class OGRSpatialReference;

namespace quillon::detail {

// The system a text names, as GdalModule::read_system says.
std::shared_ptr<const SystemDefinition> read_gdal_system(const std::string& text);

// The GDAL object behind a system, axes in longitude, latitude order; nullptr when unknown.
const OGRSpatialReference* gdal_reference(const CoordinateSystem& system);

// As GdalModule::make_transform says.
std::unique_ptr<PointTransform> make_gdal_transform(const SystemDefinition& source, const std::string& source_label,
                                                    const SystemDefinition& target, const std::string& target_label);

// As epsg_catalogue() says.
std::vector<CatalogueEntry> read_epsg_catalogue();

}  // namespace quillon::detail
