/*
 * Lists the EPSG systems from PROJ's database and filters such a list by the words of a query. The
 * search works only on the entries passed in, so one list can serve many queries without another
 * read of the database.
 */
#include "geo/CoordinateSystemCatalogue.h"

#include <ogr_srs_api.h>

#include "geo/GdalErrorTrap.h"
#include "util/Paths.h"

namespace quillon {

std::vector<CatalogueEntry> epsg_catalogue() {
  detail::GdalErrorTrap trap;
  int count = 0;
  // The array belongs to this function and must go back through OSRDestroyCRSInfoList; the entries
  // copy its strings, so they outlive it.
  OSRCRSInfo** list = OSRGetCRSInfoListFromDatabase("EPSG", nullptr, &count);
  std::vector<CatalogueEntry> entries;
  if (!list) return entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const OSRCRSInfo& info = *list[i];
    if (info.bDeprecated) continue;
    switch (info.eType) {
      case OSR_CRS_TYPE_GEOGRAPHIC_2D:
      case OSR_CRS_TYPE_GEOGRAPHIC_3D:
      case OSR_CRS_TYPE_PROJECTED:
      case OSR_CRS_TYPE_COMPOUND: break;
      default: continue;
    }
    entries.push_back({std::string(info.pszAuthName) + ":" + info.pszCode, info.pszName ? info.pszName : ""});
  }
  OSRDestroyCRSInfoList(list);
  return entries;
}

std::vector<CatalogueEntry> search_catalogue(const std::vector<CatalogueEntry>& entries, const std::string& query,
                                             std::size_t limit) {
  std::vector<std::string> words;
  const std::string lowered = ascii_lower(query);
  // Splits at spaces, and a run of spaces adds no empty word: in "utm  15n" the second space gives
  // stop == at == 4, so nothing is pushed.
  for (std::size_t at = 0; at < lowered.size();) {
    const std::size_t end = lowered.find(' ', at);
    const std::size_t stop = end == std::string::npos ? lowered.size() : end;
    if (stop > at) words.push_back(lowered.substr(at, stop - at));
    at = stop + 1;
  }
  std::vector<CatalogueEntry> found;
  for (const CatalogueEntry& entry : entries) {
    if (found.size() >= limit) break;
    // Words match anywhere and in any order: "15n 326" finds "EPSG:32615 WGS 84 / UTM zone 15N".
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
