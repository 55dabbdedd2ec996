/*
 * Hands the registry one record that describes the format as readable and writable, with file
 * extension .asc. Its two factories build a new reader or writer from the services passed at each
 * call.
 */
#include "formats/asc/register_asc.h"

#include <memory>

#include "formats/asc/AsciiReader.h"
#include "formats/asc/AsciiWriter.h"

namespace quillon {

void register_asc_formats(FormatRegistry& registry) {
  FormatInfo asc;
  asc.short_name = "asc";
  asc.list_text = "Landmark ASCII File (*.asc)";
  asc.layer_heading = "Landmark ASCII File Layer";
  asc.extensions = {".asc"};
  asc.reads = asc.writes = true;
  asc.window_input = asc.window_output = true;
  asc.make_reader = [](Services& services) { return std::make_unique<AsciiReader>(services); };
  asc.make_writer = [](Services& services) { return std::make_unique<AsciiWriter>(services); };
  registry.add(std::move(asc));
}

}  // namespace quillon
