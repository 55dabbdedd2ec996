#pragma once
// ShapefileReader: the Shapefile reader. Each part of a shape is an entity of its own; layers and text
// labels come from the attribute fields chosen in the field selection.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/FieldSelection.h"
#include "core/Reader.h"
#include "core/Services.h"
#include "formats/shp/DbfReader.h"
#include "formats/shp/ShapeRecordReader.h"

namespace quillon {

class ShapefileReader : public Reader {
 public:
  explicit ShapefileReader(Services& services) : m_services(services) {}

  // Opens the main and index files (found beside it whatever the letter case) and, when Layered,
  // the attribute table, whose fields the user chooses. A missing index file raises error 53
  // naming it; a missing main file is ignored. A table shorter than its header says is a warning.
  void set_filename(const std::string& path) override;
  // The text of the .prj beside the main file (found whatever its letter case); empty without one.
  std::string coordinate_system() const override { return m_projection; }
  // The main file with the index, table and projection file found beside it.
  std::vector<std::string> input_files(const std::string& path) const override;
  const std::string& filename() const override { return m_filename; }
  // The bounding box of the main file's header, when the header is a Shapefile's and the box plausible.
  std::optional<Extents> stated_extents(const std::string& path) const override;

  // Takes the layer and text fields from a selection filled for several files; the layer values
  // listed there join Layers, and codes are found at the first position of a layer from now on.
  void set_field_selection(FieldSelection& selection) override;
  // The attribute table the layer and text values are read from (the selection's table); a table
  // that is not found raises error 53 naming it.
  void open_table(const std::string& path);

  void next_entity(Entity& entity) override;
  // The same for a given record number (1-based); 0 or below keeps the current record.
  void next_entity(Entity& entity, std::int32_t record);
  double progress() const override { return m_shapes.progress(); }
  bool at_end() const override { return m_eof; }

  void set_layered(bool layered) override { m_layered = layered; }
  bool layered() const { return m_layered; }

  // The 1-based number of the current shape record; 0 after a file is set.
  std::int32_t current_entity() const { return m_curr_ent; }
  std::int32_t current_record() const override { return m_curr_ent; }
  // Number of index records.
  std::int32_t num_points() const { return m_shapes.num_points(); }

  // The records of a shape type no Shapefile holds, by type, since the reader was made.
  std::vector<UnreadRecords> unread_records() const override;

  // Widens the bounds by every vertex; z is compared in single precision.
  static void update_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x,
                            double& max_y, double& max_z);

 private:
  bool text_field_chosen() const;
  std::string field_value(const std::string& field);
  void read_record(Entity& entity);
  void read_point(Entity& entity);
  void read_multipoint(Entity& entity);
  void read_part(Entity& entity);
  // At the end of the index: a warning when the main file holds records the index does not list.
  void check_unindexed_records();
  void assign_code(Entity& entity);

  Services& m_services;
  std::string m_filename;
  std::string m_projection;
  detail::ShapeRecordReader m_shapes;
  detail::ShapeRecord m_record;
  bool m_record_loaded = false;
  std::unique_ptr<DbfReader> m_table;
  FieldSelection m_own_selection;
  FieldSelection* m_selection = nullptr;
  bool m_first_position_codes = false;
  bool m_layered = true;
  bool m_eof = false;
  bool m_tail_checked = false;  // the end-of-index check ran for this file
  bool m_text_pass = false;
  bool m_next_text_pass = false;  // what the next record-advancing call with a text field does
  std::int32_t m_curr_ent = 0;
  std::int32_t m_part_index = 0;
  int m_code_position = 0;
  std::map<std::int32_t, std::int64_t> m_unread;  // records by shape type that could not be read
};

}  // namespace quillon
