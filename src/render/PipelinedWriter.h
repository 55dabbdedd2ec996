#pragma once
// PipelinedWriter: hands the entities it is given to another writer on a thread of its own, so
// that reading the next entities and drawing the last ones overlap.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

  // Entities travel in batches of at most this many entities or vertices; a few batches at most
  // are in flight, so memory stays bounded whatever the input.
  static constexpr std::size_t kBatchEntities = 512;
  static constexpr std::size_t kBatchVertices = 1 << 16;
  static constexpr std::size_t kBatches = 4;

 private:
  struct Batch {
    std::vector<Entity> entities;  // kept between uses, so their storage is reused
    std::size_t count = 0;
    std::size_t vertices = 0;
  };

  void drain();  // the thread
  void hand_over();
  void rethrow_failure();

  Writer& m_target;
  std::string m_filename;
  std::vector<Batch> m_pool;
  std::vector<Batch*> m_free;  // batches the writing side may fill
  std::vector<Batch*> m_full;  // batches waiting for the thread, oldest first
  Batch* m_current = nullptr;
  bool m_closing = false;   // no more batches will come
  bool m_finished = false;
  std::exception_ptr m_failure;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::thread m_thread;
};

}  // namespace quillon
