#include "formats/cdf/register_cdf.h"

#include <memory>

#include "formats/cdf/CdfReader.h"
#include "formats/cdf/CdfWriter.h"

namespace quillon {

void register_cdf_formats(FormatRegistry& registry, const std::string& cdf_map_path, const std::string& lngsl_path) {
  registry.register_reader("cdf", [cdf_map_path, lngsl_path](Services& services) -> std::unique_ptr<Reader> {
    return std::make_unique<CdfReader>(services, cdf_map_path, lngsl_path);
  });
  registry.register_writer("cdf", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<CdfWriter>(services);
  });
}

}  // namespace quillon
