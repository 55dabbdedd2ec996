#pragma once
// The GDAL module's one GdalModule (geo/GdalModule.h): what the module's entry returns, and what a
// program that links the GDAL code itself (quillon::gdal_linked) puts in place of loading it.
#include "geo/GdalModule.h"

namespace quillon {

GdalModule& gdal_module_code();

}  // namespace quillon
