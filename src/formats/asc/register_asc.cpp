#include "formats/asc/register_asc.h"

#include <memory>

#include "formats/asc/AscInFilter.h"
#include "formats/asc/AscOutFilter.h"

namespace quillon {

void register_asc_formats(FormatRegistry& registry) {
  registry.RegisterReader("asc", [](Services& services) { return std::make_unique<AscInFilter>(services); });
  registry.RegisterWriter("asc", [](Services& services) { return std::make_unique<AscOutFilter>(services); });
}

}  // namespace quillon
