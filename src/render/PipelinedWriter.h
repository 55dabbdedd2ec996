#pragma once
// PipelinedWriter: hands the entities it is given to another writer on a thread of its own, so
// that reading the next entities and drawing the last ones overlap.
#include <exception>
#include <string>
#include <thread>

#include "core/BatchRing.h"
#include "core/EntityBatch.h"
#include "core/Writer.h"

namespace quillon {

class PipelinedWriter : public Writer {
 public:
  // The target is used on the pipeline's thread only, until finish() returns.
  explicit PipelinedWriter(Writer& target);
  // Waits for the thread; an error of the target is lost here, so callers call finish().
  ~PipelinedWriter() override;
  PipelinedWriter(const PipelinedWriter&) = delete;
  PipelinedWriter& operator=(const PipelinedWriter&) = delete;

  void set_filename(const std::string& path) override { m_filename = path; }
  const std::string& filename() const override { return m_filename; }
  // Copies the entity into the batch in hand; a full batch goes to the thread, waiting while the
  // thread still has every batch. An error the target raised comes back here.
  WriteOutcome write(Entity& entity) override;
  // Hands over the last batch, waits until the target has written everything, and raises the
  // target's error if it had one.
  void finish() override;

 private:
  void drain();  // the thread
  void hand_over();
  [[noreturn]] void raise_failure() const;

  Writer& m_target;
  std::string m_filename;
  BatchRing<EntityBatch> m_ring{kBatchesInFlight};
  EntityBatch* m_current = nullptr;  // the batch being filled; nullptr once the target failed
  bool m_finished = false;
  std::exception_ptr m_failure;  // set by the thread before it stops the ring
  std::thread m_thread;
};

}  // namespace quillon
