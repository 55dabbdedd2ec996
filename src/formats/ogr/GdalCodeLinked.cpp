// Linked into a program (quillon::gdal_linked) that carries the GDAL code itself, such as the test
// suite that drives the GIS reader and writer directly: gdal_module() gives that code and never
// loads quillon-gdal.so.
#include "formats/ogr/GdalModuleCode.h"

namespace {

[[maybe_unused]] const bool g_linked = [] {
  quillon::set_gdal_module(&quillon::gdal_module_code());
  return true;
}();

}  // namespace
