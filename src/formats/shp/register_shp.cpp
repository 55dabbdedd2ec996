#include "formats/shp/register_shp.h"

#include "formats/shp/ESRIInFilt.h"
#include "formats/shp/ESRIOutFilt.h"

namespace quillon {

void register_shp_formats(FormatRegistry& registry) {
  auto reader = [](Services& services) -> std::unique_ptr<Reader> { return std::make_unique<ESRIInFilt>(services); };
  registry.RegisterReader("shp", reader);
  // Several Shapefiles are read one after the other by the same reader.
  registry.RegisterReader("multishp", reader);
  registry.RegisterWriter("shp", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<ESRIOutFilt>(services);
  });
}

}  // namespace quillon
