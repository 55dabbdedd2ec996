#include "core/PipelinedReader.h"

#include <utility>

namespace quillon {

namespace {
// How often the run's thread, waiting for entities, asks for the entities read so far and makes
// the reader's process_events calls of the entity being read.
constexpr std::chrono::milliseconds kWaitPoll{5};
}  // namespace

PipelinedReader::PipelinedReader(Reader& reader, const Writer& writer, const Entity& start, bool assigns_codes,
                                 Services& services)
    : m_reader(reader), m_writer(writer), m_assigns_codes(assigns_codes), m_services(services) {
  m_work.copy_kept_fields(start);
  m_thread = std::thread([this] { read(); });
}

PipelinedReader::~PipelinedReader() { stop(); }

void PipelinedReader::stop() {
  m_stopping.store(true, std::memory_order_relaxed);
  m_ring.stop();
  if (m_thread.joinable()) m_thread.join();
  m_windows_to_close.clear();
}

PipelinedReader::Batch* PipelinedReader::batch_in_hand() {
  if (!m_filling) {
    m_filling = m_ring.acquire();
    if (!m_filling) return nullptr;
    m_filling->entities.reset();
    m_filling->then = Then::More;
    m_filling->call = nullptr;
    m_filling->error = nullptr;
  }
  return m_filling;
}

void PipelinedReader::hand_on(Then then) {
  m_filling->then = then;
  m_filling->events = m_events;
  m_ring.publish(m_filling);
  m_filling = nullptr;
}

// A batch not yet full, when the run waited long for one: its entities need not wait for more.
void PipelinedReader::hand_on_now() {
  m_hurry.store(false, std::memory_order_relaxed);
  hand_on(Then::More);
}

void PipelinedReader::read() {
  const ReadingThreadScope scope(*this);
  try {
    while (!m_stopping.load(std::memory_order_relaxed)) {
      m_reader.next_entity(m_work);
      const ReadFacts facts{m_reader.progress(), m_reader.current_record(), m_reader.at_end(), m_events, vertex_box(m_work)};
      Batch* batch = batch_in_hand();
      if (!batch) break;
      // A copy, not a swap: the record read into keeps the storage of the largest entity yet,
      // as the run's own record does, and each batch entity keeps its own.
      Entity& entity = batch->entities.next();
      entity = m_work;
      if (batch->facts.size() < batch->entities.count) batch->facts.emplace_back();
      batch->facts[batch->entities.count - 1] = facts;
      const bool full = batch->entities.add_bytes(entity);
      ++m_read;
      // The next entity starts from this one as the run will leave it.
      m_work.clear();
      if (entity.last_vertex() != -1) m_writer.fill_defaults(m_work);
      if (facts.at_end) {
        hand_on(Then::End);
        break;
      }
      if (m_assigns_codes && entity.layer.empty() && !entity.code.empty()) {
        // The run's code assignment may change the fields the next entity starts from.
        if (++m_waits >= kWaitsBeforeHandingBack && m_waits * kEntitiesPerWait > m_read) {
          hand_on(Then::HandBack);
          break;
        }
        const std::int64_t wait = m_waits;
        hand_on(Then::Wait);
        if (!m_ring.wait_until([&] { return m_waits_answered == wait; })) break;
        m_work.copy_kept_fields(m_kept);
        continue;
      }
      if (full || m_hurry.load(std::memory_order_relaxed)) hand_on_now();
    }
  } catch (const ReadingStopped&) {
    // The run stopped reading while the reader asked it something.
  } catch (...) {
    if (Batch* batch = batch_in_hand()) {
      batch->error = std::current_exception();
      hand_on(Then::Error);
    }
  }
  m_ring.close();
}

Entity* PipelinedReader::next(ReadFacts& facts) {
  for (;;) {
    if (m_taking) {
      if (m_next < m_taking->entities.count) {
        facts = m_taking->facts[m_next];
        give_events(facts.events);
        return &m_taking->entities.entities[m_next++];
      }
      if (!follow(*m_taking)) return nullptr;
      m_ring.release(m_taking);
      m_taking = nullptr;
    }
    m_taking = m_ring.take(kWaitPoll, [this] { waiting(); });
    m_next = 0;
    // The reading thread always ends with a batch that says why, unless the run stopped it.
    if (!m_taking) return nullptr;
  }
}

bool PipelinedReader::follow(Batch& batch) {
  give_events(batch.events);
  switch (batch.then) {
    case Then::More: return true;
    case Then::Wait: {
      const Entity& last = batch.entities.entities[batch.entities.count - 1];
      m_ring.update([&] {
        m_kept.copy_kept_fields(last);
        ++m_waits_answered;
      });
      return true;
    }
    case Then::Call: {
      std::exception_ptr error;
      try {
        (*batch.call)();
      } catch (...) {
        error = std::current_exception();
      }
      m_ring.update([&] {
        m_call_error = error;
        ++m_calls_answered;
      });
      return true;
    }
    case Then::End: return false;
    case Then::HandBack:
      // The thread has let go of the reader: it stands after the last entity read.
      if (m_thread.joinable()) m_thread.join();
      m_handed_back = true;
      return false;
    case Then::Error: std::rethrow_exception(batch.error);
  }
  return false;
}

void PipelinedReader::waiting() {
  if (!m_hurry.load(std::memory_order_relaxed)) m_hurry.store(true, std::memory_order_relaxed);
  // The calls told were made reading the entity that comes next, unless a batch came meanwhile:
  // then they wait for the entities before them.
  bool due = false;
  m_ring.when_none_waiting([&] { due = m_events_told > m_events_given; });
  if (due) {
    ++m_events_given;
    m_services.process_events();
  }
}

void PipelinedReader::give_events(std::uint64_t count) {
  while (m_events_given < count) {
    ++m_events_given;
    m_services.process_events();
  }
}

void PipelinedReader::call(const std::function<void()>& task) {
  Batch* batch = batch_in_hand();
  if (!batch) throw ReadingStopped();
  batch->call = &task;
  const std::uint64_t number = ++m_calls_made;
  hand_on(Then::Call);
  if (!m_ring.wait_until([&] { return m_calls_answered == number; })) throw ReadingStopped();
  if (m_call_error) std::rethrow_exception(std::exchange(m_call_error, nullptr));
}

// Counted here and made on the run's thread: with the entity read, or while the run waits for it.
void PipelinedReader::events() {
  if (m_stopping.load(std::memory_order_relaxed)) throw ReadingStopped();
  ++m_events;
  if (!m_hurry.load(std::memory_order_relaxed)) return;
  // The run waits in the midst of a long entity: the entities read before it go on now, and the
  // calls so far are told, to be made while the run waits.
  if (m_filling && m_filling->entities.count > 0)
    hand_on_now();
  else
    m_hurry.store(false, std::memory_order_relaxed);
  const std::uint64_t events = m_events;
  m_ring.update([&] { m_events_told = events; });
}

void PipelinedReader::close_later(std::unique_ptr<ScanWindow> window) {
  m_ring.update([&] { m_windows_to_close.push_back(std::move(window)); });
}

}  // namespace quillon
