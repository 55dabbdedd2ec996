/*
 * Gives an entity its layer from its code, then its colour from that layer, using two tables that
 * are located and opened on first use and kept afterwards. assign() does both steps;
 * assign_colour() needs the layer to be set already.
 */
#include "core/CodeTables.h"

#include "core/TableLocation.h"

namespace quillon {

CodeTables::CodeTables(Services& services, std::string cdf_map_path, std::string lngsl_path)
    : m_services(services), m_cdf_map_path(std::move(cdf_map_path)), m_lngsl_path(std::move(lngsl_path)) {}

CodeTable& CodeTables::entity_codes() {
  if (!m_codes.created()) m_codes.create(locate_table(kCodeTableFileName, kCodeTableApp, m_services, m_cdf_map_path));
  return m_codes;
}

StyleTable& CodeTables::styles() {
  if (!m_styles.created()) m_styles.create(locate_table(kStyleTableFileName, kStyleTableApp, m_services, m_lngsl_path));
  return m_styles;
}

void CodeTables::assign(Entity& entity) {
  // The search may append "*" to its argument; the entity keeps its code as read.
  std::string pattern = entity.code;
  CodeTable& codes = entity_codes();
  entity.layer = codes.description(codes.search_code(pattern));
  // This must follow the line above, since the style is searched by the new layer name.
  assign_colour(entity);
}

void CodeTables::assign_colour(Entity& entity) {
  StyleTable& table = styles();
  std::int32_t record = table.search_desc(entity.layer);
  entity.rgb = table.line_colour(record);
  if (entity.kind == kind::Text) entity.rgb = table.text_colour(record);
}

}  // namespace quillon
