#include "render/PipelinedWriter.h"

namespace quillon {

PipelinedWriter::PipelinedWriter(Writer& target) : m_target(target) {
  m_current = m_ring.acquire();
  m_current->reset();
  m_thread = std::thread([this] { drain(); });
}

PipelinedWriter::~PipelinedWriter() {
  m_ring.close();
  if (m_thread.joinable()) m_thread.join();
}

// Only a failure of the target stops the ring; the thread set m_failure before it did.
void PipelinedWriter::raise_failure() const { std::rethrow_exception(m_failure); }

// The target's own outcome comes later, on its thread: the entity counts as handed on.
WriteOutcome PipelinedWriter::write(Entity& entity) {
  if (!m_current) raise_failure();
  Entity& copy = m_current->next();
  copy = entity;
  if (m_current->add_bytes(copy)) hand_over();
  return WriteOutcome::written(1);
}

void PipelinedWriter::hand_over() {
  m_ring.publish(m_current);
  m_current = m_ring.acquire();
  if (!m_current) raise_failure();
  m_current->reset();
}

void PipelinedWriter::finish() {
  if (m_finished) return;
  m_finished = true;
  if (m_current && m_current->count > 0) m_ring.publish(m_current);
  m_ring.close();
  m_thread.join();
  if (m_ring.stopped()) raise_failure();
}

void PipelinedWriter::drain() {
  while (EntityBatch* batch = m_ring.take()) {
    try {
      for (std::size_t i = 0; i < batch->count; ++i) m_target.write(batch->entities[i]);
    } catch (...) {
      m_ring.update([&] { m_failure = std::current_exception(); });
      m_ring.stop();
      return;
    }
    m_ring.release(batch);
  }
}

}  // namespace quillon
