/*
 * Reports each entity as one written, after dumping it if asked.
 */
#include "cli/NullWriter.h"

#include "cli/JsonText.h"

namespace quillon::cli {

WriteOutcome NullWriter::write(Entity& entity) {
  if (m_dump) *m_dump << entity_json(entity) << '\n';
  return WriteOutcome::written(1);
}

}  // namespace quillon::cli
