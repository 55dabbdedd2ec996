#include "cli/NullWriter.h"

#include "cli/JsonText.h"

namespace quillon::cli {

void NullWriter::write(Entity& entity) {
  if (m_dump) *m_dump << entity_json(entity) << '\n';
}

}  // namespace quillon::cli
