/*
 * Describes the CDF format to the registry: its names, its options and the factories that build a
 * reader or a writer for given services.
 */
#include "formats/cdf/register_cdf.h"

#include <memory>

#include "formats/cdf/CdfReader.h"
#include "formats/cdf/CdfWriter.h"

namespace quillon {

namespace {

ReaderFactory cdf_reader(const TablePaths& tables) {
  // The paths are captured by copy, because the factory is called later, when the referenced
  // tables may no longer exist.
  return [tables](Services& services) -> std::unique_ptr<Reader> {
    return std::make_unique<CdfReader>(services, tables.code_table, tables.style_table);
  };
}

}  // namespace

void register_cdf_formats(FormatRegistry& registry) {
  FormatInfo cdf;
  cdf.short_name = "cdf";
  cdf.list_text = "Geographix CDF File (*.cdf)";
  cdf.layer_heading = "Geographix CDF File Layer";
  cdf.extensions = {".cdf"};
  cdf.reads = cdf.writes = true;
  cdf.window_input = cdf.window_output = true;
  cdf.writes_codes = true;
  cdf.options = {"--cdf-map", "--lngsl", "--points"};
  cdf.make_reader = cdf_reader({});
  cdf.make_reader_with_tables = cdf_reader;
  cdf.make_writer = [](Services& services) -> std::unique_ptr<Writer> { return std::make_unique<CdfWriter>(services); };
  registry.add(std::move(cdf));
}

}  // namespace quillon
