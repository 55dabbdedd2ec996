/*
 * Answers the GdalModule interface by passing its calls on to the functions and classes of the
 * GDAL code. The one object behind it holds no data of its own: what a reader or writer needs
 * stays in the object handed out, which the caller owns.
 */
#include "formats/ogr/GdalModuleCode.h"

#include "formats/ogr/GdalDrivers.h"
#include "formats/ogr/OgrReader.h"
#include "formats/ogr/OgrWriter.h"
#include "geo/GdalSystems.h"

namespace quillon {

namespace {

class GdalModuleCode : public GdalModule {
 public:
  std::shared_ptr<const SystemDefinition> read_system(const std::string& text) override {
    return detail::read_gdal_system(text);
  }
  std::unique_ptr<PointTransform> make_transform(const SystemDefinition& source, const std::string& source_label,
                                                 const SystemDefinition& target,
                                                 const std::string& target_label) override {
    return detail::make_gdal_transform(source, source_label, target, target_label);
  }
  std::vector<CatalogueEntry> epsg_catalogue() override { return detail::read_epsg_catalogue(); }

  std::vector<GdalDriverInfo> vector_drivers() override { return gdal_vector_drivers(); }
  std::optional<GdalDriverInfo> find_vector_driver(const std::string& name) override { return find_gdal_driver(name); }

  // The driver name is not checked here. OgrReader first uses it in set_filename, where an empty
  // one lets GDAL try its drivers.
  std::unique_ptr<Reader> make_reader(Services& services, const std::string& driver) override {
    return std::make_unique<OgrReader>(services, driver);
  }
  std::unique_ptr<Writer> make_writer(Services& services, const std::string& driver,
                                      const std::vector<std::string>& layer_options) override {
    return std::make_unique<OgrWriter>(services, driver, layer_options);
  }
};

}  // namespace

// The object is built at the first call, so a static initialiser in another source file can ask
// for it before main.
GdalModule& gdal_module_code() {
  static GdalModuleCode module;
  return module;
}

}  // namespace quillon
