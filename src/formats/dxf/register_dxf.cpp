#include "core/FormatRegistry.h"
#include "formats/dxf/DXFInFilter.h"
#include "formats/dxf/DXFOutFilter.h"

namespace quillon {

// Attaches DXFInFilter and DXFOutFilter to the format "dxf"; called from register_all_formats.
void register_dxf_formats(FormatRegistry& registry) {
  registry.RegisterReader("dxf", [](Services& s) { return std::make_unique<DXFInFilter>(s); });
  registry.RegisterWriter("dxf", [](Services& s) { return std::make_unique<DXFOutFilter>(s); });
}

}  // namespace quillon
