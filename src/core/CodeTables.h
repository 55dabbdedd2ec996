#pragma once
// The pair of outside code tables that gives an entity with a CDF code its layer name and colour.
#include <string>

#include "core/RunHooks.h"
#include "core/Services.h"
#include "tables/CDFMap.h"
#include "tables/LNGSLMap.h"

namespace quillon {

class CodeTables : public CodeAssignment {
 public:
  // Explicit table paths, when given, are used instead of searching (LocateTable).
  explicit CodeTables(Services& services, std::string cdf_map_path = {}, std::string lngsl_path = {});

  // The entity-code table, located and opened at the first call.
  CDFMap& EntityCodes();
  // The style table, located and opened at the first call.
  LNGSLMap& Styles();

  // Layer = the description of the entity's code; RGB = the line colour of that description's
  // style record (record 1 when there is none), the text colour for a text.
  void Assign(tEntity& entity) override;
  // The colour part of Assign alone, from the entity's Layer.
  void AssignColour(tEntity& entity);

 private:
  Services& m_services;
  std::string m_cdf_map_path;
  std::string m_lngsl_path;
  CDFMap m_codes;
  LNGSLMap m_styles;
};

}  // namespace quillon
