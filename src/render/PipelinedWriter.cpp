/*
 * Copies entities in batches from the calling thread to a second thread, which writes them to the
 * target. A batch is in one place at a time: being filled as m_current, queued in m_full, being
 * written, or idle in m_free. While the thread runs, m_mutex guards both lists, m_closing and
 * m_failure, and one condition variable signals changes in both directions. The last, partly
 * filled batch leaves only through finish().
 */
#include "render/PipelinedWriter.h"

namespace quillon {

PipelinedWriter::PipelinedWriter(Writer& target) : m_target(target), m_pool(kBatches) {
  for (Batch& batch : m_pool) m_free.push_back(&batch);
  m_current = m_free.back();
  m_free.pop_back();
  m_thread = std::thread([this] { drain(); });
}

PipelinedWriter::~PipelinedWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void PipelinedWriter::rethrow_failure() {
  if (m_failure) {
    std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    std::rethrow_exception(failure);
  }
}

// The target's own outcome comes later, on its thread: the entity counts as handed on.
WriteOutcome PipelinedWriter::write(Entity& entity) {
  Batch& batch = *m_current;
  if (batch.entities.size() <= batch.count) batch.entities.emplace_back();
  batch.entities[batch.count++] = entity;
  batch.vertices += static_cast<std::size_t>(entity.last_vertex() + 1);
  // The test follows the add, so an entity of more than 65536 vertices still travels whole and
  // closes its batch.
  if (batch.count >= kBatchEntities || batch.vertices >= kBatchVertices) hand_over();
  return WriteOutcome::written(1);
}

void PipelinedWriter::hand_over() {
  std::unique_lock<std::mutex> lock(m_mutex);
  rethrow_failure();
  m_full.push_back(m_current);
  m_changed.notify_all();
  // The wait also ends on a failure: the thread has then returned and will free no more batches.
  m_changed.wait(lock, [this] { return !m_free.empty() || m_failure; });
  rethrow_failure();
  m_current = m_free.back();
  m_free.pop_back();
  m_current->count = 0;
  m_current->vertices = 0;
}

void PipelinedWriter::finish() {
  if (m_finished) return;
  m_finished = true;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current->count > 0) m_full.push_back(m_current);
    m_closing = true;
  }
  m_changed.notify_all();
  m_thread.join();
  rethrow_failure();
}

void PipelinedWriter::drain() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
      // Closing alone does not end the loop; batches still queued are written first.
      if (m_full.empty()) return;
      batch = m_full.front();
      m_full.erase(m_full.begin());
    }
    try {
      // Written without the lock, so the other side can queue batches meanwhile; this batch is in
      // neither list and cannot be refilled.
      for (std::size_t i = 0; i < batch->count; ++i) m_target.write(batch->entities[i]);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_failure = std::current_exception();
      m_full.clear();
      m_changed.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_free.push_back(batch);
    }
    m_changed.notify_all();
  }
}

}  // namespace quillon
