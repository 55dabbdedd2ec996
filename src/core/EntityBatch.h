#pragma once
// The size of the batches in which entities travel between two threads: large enough that a
// handover costs nothing beside the entities, small enough that a few batches in flight keep
// memory flat whatever the input.
#include <cstddef>
#include <vector>

#include "core/Entity.h"

namespace quillon {

// A batch closes at about this many entities or this many bytes of entity data, whichever comes
// first; this many batches are in flight at most.
inline constexpr std::size_t kBatchEntities = 4096;
inline constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
inline constexpr std::size_t kBatchesInFlight = 4;

// The entity data a batch counts: its coordinates and its text.
inline std::size_t entity_bytes(const Entity& entity) {
  const auto count = [](std::int32_t last) { return static_cast<std::size_t>(last + 1); };
  return (count(entity.last_x()) + count(entity.last_y()) + count(entity.last_z())) * sizeof(double) + entity.text.size();
}

// Entities kept between uses, so a batch filled again reuses their storage.
struct EntityBatch {
  std::vector<Entity> entities;
  std::size_t count = 0;
  std::size_t bytes = 0;

  void reset() {
    count = 0;
    bytes = 0;
  }
  // The next entity to fill: one used before, its storage kept, or a new one.
  Entity& next() {
    if (entities.size() <= count) entities.emplace_back();
    return entities[count++];
  }
  // Counts the entity just filled; true when the batch is full.
  bool add_bytes(const Entity& entity) {
    bytes += entity_bytes(entity);
    return count >= kBatchEntities || bytes >= kBatchBytes;
  }
};

}  // namespace quillon
