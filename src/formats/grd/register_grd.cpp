#include "formats/grd/register_grd.h"

#include "formats/grd/TRDigOut.h"

namespace quillon {

void register_grd_formats(FormatRegistry& registry) {
  registry.RegisterWriter("grd", [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<TRDigOut>(services);
  });
}

}  // namespace quillon
