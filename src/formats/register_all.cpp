#include "formats/register_all.h"

#include <string>

#include "formats/asc/register_asc.h"
#include "formats/grd/register_grd.h"
#include "formats/mol/register_mol.h"
#include "formats/ogr/register_ogr.h"
#include "formats/shp/register_shp.h"

namespace quillon {

void register_cdf_formats(FormatRegistry& registry, const std::string& cdf_map_path, const std::string& lngsl_path);
void register_dxf_formats(FormatRegistry& registry);

void register_all_formats(FormatRegistry& registry) {
  register_asc_formats(registry);
  register_mol_formats(registry);
  register_cdf_formats(registry, {}, {});
  register_dxf_formats(registry);
  register_shp_formats(registry);
  register_grd_formats(registry);
  register_ogr_formats(registry);
}

}  // namespace quillon
