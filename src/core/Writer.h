#pragma once
// The writer side of the contract the conversion run drives.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Entity.h"
#include "geo/CoordinateSystem.h"

namespace quillon {

// What a writer made of one entity: the records it wrote for it, or none and why.
struct WriteOutcome {
  std::int64_t records = 0;
  // When no record was written: why, and what the user can do instead. Fixed text, never freed.
  std::string_view reason;

  static constexpr WriteOutcome written(std::int64_t count) { return {count, {}}; }
  static constexpr WriteOutcome not_written(std::string_view why) { return {0, why}; }
};

class Writer {
 public:
  // A writer's destructor completes its files only if finish() was not called; errors there
  // cannot reach anyone, so the run always calls finish() itself.
  virtual ~Writer() = default;

  // Creates the output file, and any side files of the format, empty.
  virtual void set_filename(const std::string& path) = 0;
  virtual const std::string& filename() const = 0;
  // Every file that set_filename(path) creates or replaces (side files included).
  virtual std::vector<std::string> output_files(const std::string& path) const { return {path}; }
  // Appends the entity (at least one vertex) to the output; may change it (arc expansion). Says
  // how many records it became, or why it was left out.
  virtual WriteOutcome write(Entity& entity) = 0;
  // The values write() gives the fields that Entity::clear keeps, where the entity leaves them
  // empty; write() changes no other such field. The next entity is read on top of those fields,
  // so a run that reads ahead of its writer gives them to the record it reads into. Touches
  // nothing but the entity: it may run on another thread while write() runs.
  virtual void fill_defaults(Entity& entity) const { (void)entity; }
  // The system of the coordinates that follow, once, after set_filename and before the first
  // write (or before finish when nothing is written). Formats that carry a system keep it. The
  // input's own system may come unread (CoordinateSystem::read_when_asked): asking about it reads
  // it through GDAL, and it may turn out unknown then.
  virtual void set_coordinate_system(const CoordinateSystem& system) { (void)system; }
  // The input record number of the entity that follows (Reader::current_record, 0 when unknown);
  // only the township/range writer uses it.
  virtual void set_input_record(std::int32_t record) { (void)record; }
  // Completes the output: headers, counts, joined pieces. Called once; errors reach the caller.
  virtual void finish() {}
  // Removes what set_filename made, unfinished: called instead of finish() when an error stops
  // the run before any entity reached the writer, so that the run leaves no empty output and an
  // output it was to replace stays as it was. The default finishes, for a writer that makes
  // nothing it could remove.
  virtual void discard() { finish(); }
};

}  // namespace quillon
