#pragma once
// Where the renderer's entities come from: one input, read from its start as often as asked.
#include <optional>

#include "core/ConversionRun.h"
#include "core/Extents.h"
#include "core/Writer.h"

namespace quillon {

class EntitySource {
 public:
  enum class Pass { Extents, Drawing };

  virtual ~EntitySource() = default;
  // The extents the input's header states, when every file of it states plausible ones.
  virtual std::optional<Extents> stated_extents() = 0;
  // Hands every entity of the input to writer, in file order, as a conversion would.
  virtual RunSummary run(Writer& writer, Pass pass) = 0;
};

}  // namespace quillon
