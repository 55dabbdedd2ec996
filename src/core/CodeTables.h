#pragma once
// The pair of outside code tables that gives an entity with a CDF code its layer name and colour.
#include <string>

#include "core/RunHooks.h"
#include "core/Services.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"

namespace quillon {

class CodeTables : public CodeAssignment {
 public:
  // Explicit table paths, when given, are used instead of searching (locate_table).
  explicit CodeTables(Services& services, std::string cdf_map_path = {}, std::string lngsl_path = {});

  // The entity-code table, located and opened at the first call.
  CodeTable& entity_codes();
  // The style table, located and opened at the first call.
  StyleTable& styles();

  // Layer = the description of the entity's code; RGB = the line colour of that description's
  // style record (record 1 when there is none), the text colour for a text.
  void assign(Entity& entity) override;
  // The colour part of Assign alone, from the entity's Layer.
  void assign_colour(Entity& entity);

 private:
  Services& m_services;
  std::string m_cdf_map_path;
  std::string m_lngsl_path;
  CodeTable m_codes;
  StyleTable m_styles;
};

}  // namespace quillon
