#include "formats/register_all.h"

namespace quillon {

void register_all_formats(FormatRegistry& registry) {
  (void)registry;
}

}  // namespace quillon
