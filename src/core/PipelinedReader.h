#pragma once
// PipelinedReader: reads the entities of an open file on a thread of its own, in batches, while
// the run's thread hands the entities read before to the writer. The run's thread sees the very
// entities, in the very order, that reading them itself would have given it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/BatchRing.h"
#include "core/EntityBatch.h"
#include "core/Reader.h"
#include "core/ReaderServices.h"
#include "core/VertexBox.h"
#include "core/Writer.h"

namespace quillon {

// What the reader said right after reading an entity.
struct ReadFacts {
  double progress = 0;       // Reader::progress
  std::int32_t record = 0;   // Reader::current_record
  bool at_end = false;       // Reader::at_end
  // The reader's Services::process_events calls in the file up to here; next() makes them on the
  // run's thread before it gives the entity.
  std::uint64_t events = 0;
  VertexBox box;  // around the entity's vertices as read
};

class PipelinedReader : private RunThreadCalls {
 public:
  // Starts reading the file the reader has open. The reader's Services must be a ReaderServices
  // over services, the run's own. Each entity is read on top of the fields (Entity::clear keeps)
  // of the one before, as the run leaves them: start gives those of the entity before the first;
  // the writer's defaults (Writer::fill_defaults) go into them for every entity with a vertex;
  // with assigns_codes, the run's code assignment may change them for an entity with a code and
  // no layer, so reading waits for the run to be done with such an entity.
  PipelinedReader(Reader& reader, const Writer& writer, const Entity& start, bool assigns_codes, Services& services);
  // Stops reading and waits for the thread.
  ~PipelinedReader();
  PipelinedReader(const PipelinedReader&) = delete;
  PipelinedReader& operator=(const PipelinedReader&) = delete;

  // On the run's thread: the next entity in file order, with the facts of its reading; the run
  // may change it until the next call, and is done with it then. Before it, the calls the reader
  // made to Services since the entity before are made here, in their order (process_events too,
  // as often as the reader called it); and the error the reader raised reading it is raised here
  // instead. nullptr after the entity read at the end of the file, or when reading was handed
  // back (handed_back()); the last entity given stays while this lives.
  Entity* next(ReadFacts& facts);
  // True once the reading thread has stopped reading ahead and left the rest of the file to the
  // run's thread: the reader stands after the last entity given, ready for the next call.
  bool handed_back() const { return m_handed_back; }
  // Reading ends after the entity in hand; waits for the thread.
  void stop();

  // Reading waits for the run this often (one entity in so many, once it did so a few times):
  // beyond that the run reads the rest itself.
  static constexpr std::int64_t kWaitsBeforeHandingBack = 16;
  static constexpr std::int64_t kEntitiesPerWait = 256;

 private:
  // What follows the entities of a batch.
  enum class Then {
    More,      // the next batch
    Wait,      // the reading thread waits for the run to be done with the batch's last entity
    Call,      // a call to Services, answered on the run's thread
    End,       // the end of the file
    Error,     // the reader's error
    HandBack,  // the rest of the file is the run's to read
  };
  struct Batch {
    EntityBatch entities;
    std::vector<ReadFacts> facts;  // parallel to the entities
    Then then = Then::More;
    std::uint64_t events = 0;  // the reader's process_events calls up to what follows
    const std::function<void()>* call = nullptr;  // Call: the call, alive while the reader waits
    std::exception_ptr error;                     // Error
  };

  void read();  // the thread
  Batch* batch_in_hand();
  void hand_on(Then then);
  // After the last entity of a batch, on the run's thread: what follows it. False for the end
  // of reading.
  bool follow(Batch& batch);
  void hand_on_now();
  // The run's thread while it waits for a batch.
  void waiting();
  // The reader's process_events calls up to count, made on the run's thread.
  void give_events(std::uint64_t count);

  // RunThreadCalls, on the reading thread.
  void call(const std::function<void()>& task) override;
  void events() override;
  void close_later(std::unique_ptr<ScanWindow> window) override;

  Reader& m_reader;
  const Writer& m_writer;
  const bool m_assigns_codes;
  Services& m_services;
  BatchRing<Batch> m_ring{kBatchesInFlight};
  // Read by the reading thread at every entity or line, written seldom: on lines of their own.
  alignas(64) std::atomic<bool> m_stopping{false};
  alignas(64) std::atomic<bool> m_hurry{false};  // the run waits: hand on what is read

  // The reading thread's own.
  alignas(64) Entity m_work;  // read into, then swapped into the batch: the fields of the last entity kept
  Batch* m_filling = nullptr;
  std::uint64_t m_events = 0;  // the reader's process_events calls so far
  std::int64_t m_read = 0;
  std::int64_t m_waits = 0;
  std::uint64_t m_calls_made = 0;

  // Shared, under the ring's lock.
  alignas(64) std::uint64_t m_calls_answered = 0;
  std::exception_ptr m_call_error;
  std::int64_t m_waits_answered = 0;
  Entity m_kept;  // the fields of the entity a wait was for, as the run left them
  // The reader's process_events calls so far, told while every entity read before was handed on:
  // the run's thread, waiting, may make them before the entity being read comes.
  std::uint64_t m_events_told = 0;
  std::vector<std::unique_ptr<ScanWindow>> m_windows_to_close;

  // The run's thread's own.
  alignas(64) Batch* m_taking = nullptr;
  std::size_t m_next = 0;
  std::uint64_t m_events_given = 0;  // the reader's process_events calls made here
  bool m_handed_back = false;

  std::thread m_thread;
};

}  // namespace quillon
