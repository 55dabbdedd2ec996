#include "formats/asc/register_asc.h"

#include <memory>

#include "formats/asc/AsciiReader.h"
#include "formats/asc/AsciiWriter.h"

namespace quillon {

void register_asc_formats(FormatRegistry& registry) {
  registry.register_reader("asc", [](Services& services) { return std::make_unique<AsciiReader>(services); });
  registry.register_writer("asc", [](Services& services) { return std::make_unique<AsciiWriter>(services); });
}

}  // namespace quillon
