#include "formats/register_all.h"

namespace quillon {

void register_dxf_formats(FormatRegistry& registry);

void register_all_formats(FormatRegistry& registry) {
  (void)registry;
  register_dxf_formats(registry);
}

}  // namespace quillon
