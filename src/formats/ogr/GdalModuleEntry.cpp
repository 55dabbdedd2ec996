// The GDAL module's entry (geo/GdalModule.h), the one name quillon-gdal.so exports.
#include "formats/ogr/GdalModuleCode.h"

extern "C" __attribute__((visibility("default"))) quillon::GdalModule* quillon_gdal_module(int interface_version) {
  if (interface_version != quillon::kGdalModuleInterface) return nullptr;
  // The module's own copy of the engine (a system read on demand inside a writer) asks this one
  // rather than loading the module a second time.
  quillon::set_gdal_module(&quillon::gdal_module_code());
  return &quillon::gdal_module_code();
}
