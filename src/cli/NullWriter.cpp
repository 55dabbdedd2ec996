#include "cli/NullWriter.h"

#include "cli/JsonText.h"

namespace quillon::cli {

void NullWriter::WriteEntity(tEntity& entity) {
  if (m_dump) *m_dump << EntityJson(entity) << '\n';
}

}  // namespace quillon::cli
