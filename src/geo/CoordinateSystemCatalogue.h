#pragma once
// The EPSG systems of PROJ's database, for the window's search box.
#include <string>
#include <vector>

namespace quillon {

struct CatalogueEntry {
  std::string code;  // "EPSG:32615"
  std::string name;  // "WGS 84 / UTM zone 15N"
};

// The systems in horizontal positions (geographic, projected and compound; no deprecated ones), in
// PROJ's order; empty when PROJ's database cannot be read. Loads the GDAL module (error 50002 when
// it cannot be loaded).
std::vector<CatalogueEntry> epsg_catalogue();

// The entries whose code or name holds every word of the query, in any letter case; all of them
// for an empty query. At most limit entries.
std::vector<CatalogueEntry> search_catalogue(const std::vector<CatalogueEntry>& entries, const std::string& query,
                                             std::size_t limit);

}  // namespace quillon
