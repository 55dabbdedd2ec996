#include "formats/grd/register_grd.h"

#include "formats/grd/GridWriter.h"

namespace quillon {

void register_grd_formats(FormatRegistry& registry) {
  registry.register_writer("grd", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<GridWriter>(services);
  });
}

}  // namespace quillon
