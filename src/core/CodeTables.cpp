#include "core/CodeTables.h"

#include "core/TableLocation.h"

namespace quillon {

CodeTables::CodeTables(Services& services, std::string cdf_map_path, std::string lngsl_path)
    : m_services(services), m_cdf_map_path(std::move(cdf_map_path)), m_lngsl_path(std::move(lngsl_path)) {}

CDFMap& CodeTables::EntityCodes() {
  if (!m_codes.Created()) m_codes.Create(LocateTable(kCDFMapFileName, kCDFMapApp, m_services, m_cdf_map_path));
  return m_codes;
}

LNGSLMap& CodeTables::Styles() {
  if (!m_styles.Created()) m_styles.Create(LocateTable(kLNGSLFileName, kLNGSLApp, m_services, m_lngsl_path));
  return m_styles;
}

void CodeTables::Assign(tEntity& entity) {
  // The search may append "*" to its argument; the entity keeps its code as read.
  std::string pattern = entity.CDFCode;
  CDFMap& codes = EntityCodes();
  entity.Layer = codes.Description(codes.SearchCode(pattern));
  AssignColour(entity);
}

void CodeTables::AssignColour(tEntity& entity) {
  LNGSLMap& styles = Styles();
  std::int32_t record = styles.SearchDesc(entity.Layer);
  entity.RGB = styles.LineColour(record);
  if (entity.bType == kind::Text) entity.RGB = styles.TextColour(record);
}

}  // namespace quillon
