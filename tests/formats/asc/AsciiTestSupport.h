#pragma once
// Helpers for the Landmark ASCII and map overlay tests: a reader driven as the run drives it, and
// services that record the scan window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Entity.h"
#include "core/Reader.h"
#include "support/RaisedError.h"
#include "support/TestSupport.h"
#include "util/Error.h"

namespace quillon::test {

// Every call's entity, in order, read the way the run reads: one record, cleared between calls.
// A reader that never reaches its end fails the test instead of hanging it.
inline std::vector<Entity> read_calls(Reader& reader, int limit = 100000) {
  std::vector<Entity> calls;
  Entity entity;
  do {
    reader.next_entity(entity);
    calls.push_back(entity);
    entity.clear();
    if (static_cast<int>(calls.size()) >= limit) {
      ADD_FAILURE() << "reader did not reach its end after " << limit << " calls";
      break;
    }
  } while (!reader.at_end());
  return calls;
}

// Only the entities with vertices: what the run hands a writer.
inline std::vector<Entity> read_entities(Reader& reader) {
  std::vector<Entity> out;
  for (Entity& e : read_calls(reader))
    if (e.last_vertex() != -1) out.push_back(std::move(e));
  return out;
}

inline std::vector<double> xs(const Entity& e) {
  std::vector<double> v;
  for (int i = 0; i <= e.last_x(); ++i) v.push_back(e.x(i));
  return v;
}
inline std::vector<double> ys(const Entity& e) {
  std::vector<double> v;
  for (int i = 0; i <= e.last_y(); ++i) v.push_back(e.y(i));
  return v;
}

// Scripted services that also record what the layer scan shows.
class ScanRecordingServices : public ScriptedServices {
 public:
  struct Record {
    int windows = 0;
    std::vector<double> maximums;
    std::vector<double> values;
  };
  std::shared_ptr<Record> scan = std::make_shared<Record>();
  std::vector<ScanKind> kinds;

  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override {
    kinds.push_back(kind);
    ++scan->windows;
    return std::make_unique<Window>(scan);
  }

 private:
  class Window : public ScanWindow {
   public:
    explicit Window(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
    void set_maximum(double maximum) override { m_record->maximums.push_back(maximum); }
    void set_value(double value) override { m_record->values.push_back(value); }

   private:
    std::shared_ptr<Record> m_record;
  };
};

}  // namespace quillon::test
