#include "formats/shp/register_shp.h"

#include "formats/shp/ShapefileReader.h"
#include "formats/shp/ShapefileWriter.h"

namespace quillon {

void register_shp_formats(FormatRegistry& registry) {
  auto reader = [](Services& services) -> std::unique_ptr<Reader> { return std::make_unique<ShapefileReader>(services); };
  registry.register_reader("shp", reader);
  // Several Shapefiles are read one after the other by the same reader.
  registry.register_reader("multishp", reader);
  registry.register_writer("shp", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<ShapefileWriter>(services);
  });
}

}  // namespace quillon
