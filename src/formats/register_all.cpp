#include "formats/register_all.h"

namespace quillon {

void register_shp_formats(FormatRegistry& registry);
void register_grd_formats(FormatRegistry& registry);

void register_all_formats(FormatRegistry& registry) {
  register_shp_formats(registry);
  register_grd_formats(registry);
}

}  // namespace quillon
