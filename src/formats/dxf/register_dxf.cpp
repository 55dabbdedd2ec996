/*
 * Describes the DXF format to the registry as one entry for both directions, whose factories build
 * a fresh object on each call; the reader is handed the services, while the writer needs none.
 */
#include "formats/dxf/register_dxf.h"

#include <memory>

#include "formats/dxf/DxfReader.h"
#include "formats/dxf/DxfWriter.h"

namespace quillon {

void register_dxf_formats(FormatRegistry& registry) {
  FormatInfo dxf;
  dxf.short_name = "dxf";
  dxf.list_text = "AutoCAD DXF File (*.dxf)";
  dxf.layer_heading = "AutoCAD DXF File Layer";
  dxf.extensions = {".dxf"};
  dxf.reads = dxf.writes = true;
  dxf.window_input = dxf.window_output = true;
  dxf.options = {"--colour-table", "--fix-line-ends"};
  dxf.make_reader = [](Services& services) { return std::make_unique<DxfReader>(services); };
  dxf.make_writer = [](Services&) { return std::make_unique<DxfWriter>(); };
  registry.add(std::move(dxf));
}

}  // namespace quillon
