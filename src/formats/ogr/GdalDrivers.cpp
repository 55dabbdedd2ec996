/*
 * Lists GDAL's vector drivers as GdalDriverInfo records filled from each driver's metadata. The
 * full listing and the lookup by name both register the drivers first, leave out those without the
 * vector capability and let describe build the result.
 */
#include "formats/ogr/GdalDrivers.h"

#include <mutex>

#include <gdal_priv.h>

namespace quillon {

namespace {

// A driver that lacks the item returns null, which counts as no; EQUAL ignores case.
bool says_yes(GDALDriver& driver, const char* item) {
  const char* value = driver.GetMetadataItem(item);
  return value && EQUAL(value, "YES");
}

GdalDriverInfo describe(GDALDriver& driver) {
  GdalDriverInfo info;
  info.name = driver.GetDescription();
  const char* long_name = driver.GetMetadataItem(GDAL_DMD_LONGNAME);
  info.long_name = long_name && *long_name ? long_name : info.name;
  if (const char* extensions = driver.GetMetadataItem(GDAL_DMD_EXTENSIONS)) {
    const std::string list = extensions;
    // The extensions come as one string separated by spaces: "shp dbf" gives ".shp" and ".dbf".
    // Two spaces in a row make an empty piece, which is skipped.
    for (std::size_t at = 0; at < list.size();) {
      std::size_t end = list.find(' ', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) info.extensions.push_back("." + list.substr(at, end - at));
      at = end + 1;
    }
  }
  info.opens = says_yes(driver, GDAL_DCAP_OPEN);
  info.creates = says_yes(driver, GDAL_DCAP_CREATE);
  info.several_layers = says_yes(driver, GDAL_DCAP_MULTIPLE_VECTOR_LAYERS);
  info.styles = says_yes(driver, GDAL_DCAP_FEATURE_STYLES);
  return info;
}

}  // namespace

void register_gdal_drivers() {
  static std::once_flag once;
  // Callers on several threads wait here until the one registration is complete, so none sees a
  // half-filled driver list.
  std::call_once(once, [] { GDALAllRegister(); });
}

std::vector<GdalDriverInfo> gdal_vector_drivers() {
  register_gdal_drivers();
  GDALDriverManager& manager = *GetGDALDriverManager();
  std::vector<GdalDriverInfo> drivers;
  for (int i = 0; i < manager.GetDriverCount(); ++i) {
    GDALDriver& driver = *manager.GetDriver(i);
    if (says_yes(driver, GDAL_DCAP_VECTOR)) drivers.push_back(describe(driver));
  }
  return drivers;
}

std::optional<GdalDriverInfo> find_gdal_driver(const std::string& name) {
  register_gdal_drivers();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(name.c_str());
  // An unknown name and a driver for rasters only both give an empty result.
  if (!driver || !says_yes(*driver, GDAL_DCAP_VECTOR)) return std::nullopt;
  return describe(*driver);
}

}  // namespace quillon
