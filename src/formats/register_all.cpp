#include "formats/register_all.h"

#include "formats/asc/register_asc.h"
#include "formats/cdf/register_cdf.h"
#include "formats/dxf/register_dxf.h"
#include "formats/grd/register_grd.h"
#include "formats/mol/register_mol.h"
#include "formats/ogr/register_ogr.h"
#include "formats/shp/register_shp.h"

namespace quillon {

// The order of the main window's lists: input shp, dxf, mol, asc, cdf, multishp, then the GIS
// formats; output shp, dxf, asc, cdf, then the GIS formats (grd and the GDAL drivers by name are
// offered by quillon-cli alone).
void register_all_formats(FormatRegistry& registry) {
  register_shp_formats(registry);
  register_dxf_formats(registry);
  register_mol_formats(registry);
  register_asc_formats(registry);
  register_cdf_formats(registry);
  register_multishp_formats(registry);
  register_grd_formats(registry);
  register_ogr_formats(registry);
}

}  // namespace quillon
