/*
 * Gets the EPSG list from the GDAL module and filters such a list by plain substring search.
 * Matches keep the order of the list, without ranking.
 */
#include "geo/CoordinateSystemCatalogue.h"

#include "geo/GdalModule.h"
#include "util/Paths.h"

namespace quillon {

std::vector<CatalogueEntry> epsg_catalogue() { return gdal_module().epsg_catalogue(); }

std::vector<CatalogueEntry> search_catalogue(const std::vector<CatalogueEntry>& entries, const std::string& query,
                                             std::size_t limit) {
  std::vector<std::string> words;
  const std::string lowered = ascii_lower(query);
  for (std::size_t at = 0; at < lowered.size();) {
    const std::size_t end = lowered.find(' ', at);
    const std::size_t stop = end == std::string::npos ? lowered.size() : end;
    if (stop > at) words.push_back(lowered.substr(at, stop - at));
    // Steps past the space; at the last word this goes beyond the end and stops the loop. Doubled
    // spaces give stop == at, so no empty word is stored.
    at = stop + 1;
  }
  std::vector<CatalogueEntry> found;
  for (const CatalogueEntry& entry : entries) {
    if (found.size() >= limit) break;
    // Words may match anywhere and in any order: "15n utm" finds "epsg:32615 wgs 84 / utm zone
    // 15n".
    const std::string text = ascii_lower(entry.code + " " + entry.name);
    bool all = true;
    for (const std::string& word : words)
      if (text.find(word) == std::string::npos) {
        all = false;
        break;
      }
    if (all) found.push_back(entry);
  }
  return found;
}

}  // namespace quillon
