#include "core/FormatRegistry.h"
#include "formats/dxf/DxfReader.h"
#include "formats/dxf/DxfWriter.h"

namespace quillon {

// Attaches DxfReader and DxfWriter to the format "dxf"; called from register_all_formats.
void register_dxf_formats(FormatRegistry& registry) {
  registry.register_reader("dxf", [](Services& s) { return std::make_unique<DxfReader>(s); });
  registry.register_writer("dxf", [](Services&) { return std::make_unique<DxfWriter>(); });
}

}  // namespace quillon
