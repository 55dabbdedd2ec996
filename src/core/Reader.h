#pragma once
// The reader side of the contract the conversion run drives.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Collection.h"
#include "core/Entity.h"
#include "core/Extents.h"

namespace quillon {

class FieldSelection;

// The progress of every reader: the percentage of a file of length bytes that consumed bytes
// make, at most 100. An empty file has nothing left to read, so it stands at 100 from the start.
inline double file_progress(double consumed, std::int64_t length) {
  if (length <= 0) return 100;
  const double percent = consumed * 100 / static_cast<double>(length);
  return percent > 100 ? 100 : percent;
}

// Input records a reader met and could not read, of one kind ("shape type 99").
struct UnreadRecords {
  std::string what;
  std::int64_t count = 0;
};

class Reader {
 public:
  virtual ~Reader() = default;

  // Opens the input from its start, closing any previous one; a reader that collects layer
  // names fills Layers before this returns.
  virtual void set_filename(const std::string& path) = 0;
  // The last name given to set_filename.
  virtual const std::string& filename() const = 0;

  // Layer names found in the input, 1-based; empty when the reader collects none.
  Collection& layers() { return m_layers; }
  // Parallel to Layers: item i is the entity code of layer i, filled by layer matching.
  Collection& codes() { return m_codes; }

  // Fills the cleared entity with the next feature. Called at least once per file; a call with
  // nothing left adds no vertices.
  virtual void next_entity(Entity& entity) = 0;
  // Share of the input consumed, 0 to 100: 0 before a file is open, then as file_progress says.
  virtual double progress() const = 0;
  // True once the input is exhausted (the contract's EOF; the name EOF is taken by <cstdio>).
  virtual bool at_end() const = 0;

  // The 1-based number of the input record the entity in hand came from; 0 when the reader does
  // not number its records (only the Shapefile reader does).
  virtual std::int32_t current_record() const { return 0; }

  // The coordinate system the input says it is in, as any text CoordinateSystem::from_text takes
  // (a Shapefile's .prj, a GIS layer's WKT); empty when it says none. Known once a file is set.
  virtual std::string coordinate_system() const { return {}; }

  // The records passed over so far because they could not be read, one item per kind of record;
  // the run reports each once, at its end.
  virtual std::vector<UnreadRecords> unread_records() const { return {}; }

  // Every file that reading path opens (a Shapefile's index and table too), so a run never
  // writes over one of them.
  virtual std::vector<std::string> input_files(const std::string& path) const { return {path}; }

  // The extents the header of the file at path states, when it states plausible ones; read from
  // the header alone, without opening the input for reading entities.
  virtual std::optional<Extents> stated_extents(const std::string& path) const {
    (void)path;
    return std::nullopt;
  }

  // The threads the reader may take for a pass over the whole file before reading (the layer
  // scan): 1, the default, scans on the calling thread. Readers whose scan cannot be cut into
  // pieces ignore this.
  virtual void set_scan_threads(int threads) { (void)threads; }

  // Only the DXF and Shapefile readers collect layers conditionally; others ignore this.
  virtual void set_layered(bool layered) { (void)layered; }
  // Shapefile reader only: take layer (and text) fields from the field selection.
  virtual void set_field_selection(FieldSelection& selection) { (void)selection; }

 protected:
  Collection m_layers;
  Collection m_codes;
};

}  // namespace quillon
