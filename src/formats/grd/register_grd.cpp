/*
 * Describes the township/range grid to the registry as an output format, with a writer factory and
 * no reader factory.
 */
#include "formats/grd/register_grd.h"

#include <memory>

#include "formats/grd/GridWriter.h"

namespace quillon {

void register_grd_formats(FormatRegistry& registry) {
  FormatInfo grd;
  grd.short_name = "grd";
  grd.list_text = "T/R Digitizer Format (*.grd)";
  grd.layer_heading = "T/R Digitizer Format Layer";
  grd.extensions = {".grd"};
  grd.writes = true;
  grd.no_layers = true;
  grd.options = {"--tr-table", "--township", "--range", "--section"};
  // GridWriter raises an error when it has no table, so the option is declared as required, along
  // with the message that goes with it.
  grd.required_option = "--tr-table";
  grd.required_option_message = "grid output needs its township/range table: --tr-table FILE.dbf";
  grd.make_writer = [](Services& services) -> std::unique_ptr<Writer> { return std::make_unique<GridWriter>(services); };
  registry.add(std::move(grd));
}

}  // namespace quillon
