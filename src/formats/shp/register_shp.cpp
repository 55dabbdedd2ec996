/*
 * Fills in two format descriptions and hands them to the registry: one that reads and writes, and
 * one that only reads. Both use the same reader factory and claim the same extension, so the
 * extension alone does not tell them apart.
 */
#include "formats/shp/register_shp.h"

#include <memory>

#include "formats/shp/ShapefileReader.h"
#include "formats/shp/ShapefileWriter.h"

namespace quillon {

namespace {

std::unique_ptr<Reader> shapefile_reader(Services& services) { return std::make_unique<ShapefileReader>(services); }

}  // namespace

void register_shp_formats(FormatRegistry& registry) {
  FormatInfo shp;
  shp.short_name = "shp";
  shp.list_text = "ESRI Shapefile (*.shp)";
  shp.layer_heading = "ESRI Shapefile Layer";
  shp.extensions = {".shp"};
  shp.reads = shp.writes = true;
  shp.window_input = shp.window_output = true;
  shp.writes_codes = true;
  shp.options = {"--layer-field", "--text-field", "--shape-type"};
  shp.make_reader = shapefile_reader;
  // The writer keeps a reference to the services, not a copy, so they must outlive it.
  shp.make_writer = [](Services& services) -> std::unique_ptr<Writer> {
    return std::make_unique<ShapefileWriter>(services);
  };
  registry.add(std::move(shp));
}

void register_multishp_formats(FormatRegistry& registry) {
  FormatInfo multishp;
  multishp.short_name = "multishp";
  multishp.list_text = "Multiple Shapefile Input (*.shp)";
  multishp.layer_heading = "Multiple Shapefile Input Layer";
  multishp.extensions = {".shp"};
  // No make_writer is set for this format, so writes must not be turned on without adding one.
  multishp.reads = true;
  multishp.window_input = true;
  multishp.multiple_input = true;
  multishp.options = {"--layer-field", "--text-field"};
  multishp.make_reader = shapefile_reader;
  registry.add(std::move(multishp));
}

}  // namespace quillon
