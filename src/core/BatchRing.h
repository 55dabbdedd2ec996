#pragma once
// BatchRing: a fixed set of batches that one thread fills and another empties, in order, each
// batch going back to be filled again. Memory stays what the batches hold, however long the
// stream; a side that runs ahead waits for the other.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace quillon {

template <typename Batch>
class BatchRing {
 public:
  explicit BatchRing(std::size_t batches) : m_batches(batches), m_full(batches) {
    for (Batch& batch : m_batches) m_free.push_back(&batch);
  }
  BatchRing(const BatchRing&) = delete;
  BatchRing& operator=(const BatchRing&) = delete;

  // Filling side: a batch to fill, waiting while the other side holds every batch; nullptr once
  // stopped. The batch comes as it was given back: emptying it is the caller's.
  Batch* acquire() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_free.empty() || m_stopped; });
    if (m_stopped) return nullptr;
    Batch* batch = m_free.back();
    m_free.pop_back();
    return batch;
  }

  // Filling side: hands a filled batch on, after every batch handed on before it.
  void publish(Batch* batch) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_full[(m_full_first + m_full_count++) % m_full.size()] = batch;
    }
    m_changed.notify_all();
  }

  // Filling side: no batch follows those published; the emptying side drains them, then stops.
  void close() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_closed = true;
    }
    m_changed.notify_all();
  }

  // Emptying side: the oldest published batch, waiting for one; nullptr once stopped, or closed
  // with every batch taken.
  Batch* take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_full_count > 0 || m_closed || m_stopped; });
    return take_locked();
  }

  // As take(), calling idle() (without the lock held) every poll while there is nothing to take,
  // so the waiting thread still does its own chores.
  template <typename Idle>
  Batch* take(std::chrono::milliseconds poll, Idle&& idle) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_changed.wait_for(lock, poll, [this] { return m_full_count > 0 || m_closed || m_stopped; })) {
      lock.unlock();
      idle();
      lock.lock();
    }
    return take_locked();
  }

  // Emptying side: a batch done with, to be filled again.
  void release(Batch* batch) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_free.push_back(batch);
    }
    m_changed.notify_all();
  }

  // Either side: ends the exchange. Every wait returns at once, now and from then on; batches
  // still published are never taken.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopped = true;
    }
    m_changed.notify_all();
  }

  bool stopped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
  }

  // State the two sides share besides the batches: change() runs under the ring's lock and wakes
  // whoever waits; wait_until waits under it until ready() or stop, and says whether ready().
  template <typename Change>
  void update(Change&& change) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      change();
    }
    m_changed.notify_all();
  }
  // Runs check() under the lock when no published batch waits to be taken and the ring was not
  // stopped; says whether it ran.
  template <typename Check>
  bool when_none_waiting(Check&& check) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_full_count > 0 || m_stopped) return false;
    check();
    return true;
  }
  template <typename Ready>
  bool wait_until(Ready&& ready) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return ready() || m_stopped; });
    return ready();
  }

 private:
  Batch* take_locked() {
    if (m_stopped || m_full_count == 0) return nullptr;
    Batch* batch = m_full[m_full_first];
    m_full_first = (m_full_first + 1) % m_full.size();
    --m_full_count;
    return batch;
  }

  std::vector<Batch> m_batches;
  std::vector<Batch*> m_free;  // batches the filling side may take
  // Batches for the emptying side, oldest first: m_full_count of them from m_full_first on, round
  // the end. Every batch fits, so handing one on never allocates.
  std::vector<Batch*> m_full;
  std::size_t m_full_first = 0;
  std::size_t m_full_count = 0;
  bool m_closed = false;
  bool m_stopped = false;
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

}  // namespace quillon
