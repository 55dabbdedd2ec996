#pragma once
// The vector drivers of the GDAL this program runs with, and what each can do.
// Inside the GDAL module; the programs ask through GdalModule.
#include <optional>
#include <string>
#include <vector>

#include "geo/GdalModule.h"

namespace quillon {

// Registers GDAL's drivers once for the whole program.
void register_gdal_drivers();

// Every vector driver, in GDAL's order.
std::vector<GdalDriverInfo> gdal_vector_drivers();

// The vector driver of that name (any letter case); nullopt when this GDAL has none.
std::optional<GdalDriverInfo> find_gdal_driver(const std::string& name);

}  // namespace quillon
