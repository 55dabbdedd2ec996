/*
 * Registers a reader factory and a writer factory under the same name, "cdf".
 */
#include "formats/cdf/CDFFormats.h"

#include <memory>

#include "formats/cdf/CDFInFilter.h"
#include "formats/cdf/CDFOutFilter.h"

namespace quillon {

void register_cdf_formats(FormatRegistry& registry, const std::string& cdf_map_path, const std::string& lngsl_path) {
  // Both paths are captured by value, so the factory can run after the caller's strings are gone.
  registry.RegisterReader("cdf", [cdf_map_path, lngsl_path](Services& services) -> std::unique_ptr<Reader> {
    return std::make_unique<CDFInFilter>(services, cdf_map_path, lngsl_path);
  });
  registry.RegisterWriter("cdf", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<CDFOutFilter>(services);
  });
}

}  // namespace quillon
