#pragma once
// DxfWriter: entities as an ASCII DXF drawing of version AC1009. The entities go to one
// temporary file as they come; the header and tables, which need the extents and the layers,
// go to another at finish, and the two are joined into the target. All three are pending files
// in the target's folder (unnamed where the file system allows it), so that the drawing takes its
// name in one step at the end and no kill leaves a temporary file anywhere.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Writer.h"
#include "formats/dxf/DxfLineWriter.h"
#include "util/PendingFile.h"

namespace quillon {

class DxfWriter : public Writer {
 public:
  DxfWriter() = default;
  // Without finish() the target is completed here, quietly; the temporary files always go.
  ~DxfWriter() override;

  // Stores the target name, resets the extents and the layer list, and makes the pending target
  // and the two temporary files (a previous set is removed): a target whose folder takes no file
  // is refused now. The target itself is written at finish.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_target; }
  // Appends the entity to the body file: points, lines, polyline, text, circle and arc; other
  // kinds write nothing but still count for the layers and extents. The layer name is written with
  // "_" for each character a DXF name cannot hold; an entity without a colour number gets the
  // palette index nearest its RGB (7 when that is 0 too).
  WriteOutcome write(Entity& entity) override;
  // A DXF entity names its line type: CONTINUOUS stands in.
  void fill_defaults(Entity& entity) const override;
  // Writes the head and the closing lines, joins head and body into the target, gives it its name
  // and removes the temporary files, also when one of these steps fails. Errors name the target.
  void finish() override;
  // Removes the temporary files and the target unwritten: an old file of that name stays.
  void discard() override;

  // The HEADER, TABLES and BLOCKS sections and the start of ENTITIES, into the head file.
  void write_head();
  // Replaces target by the bytes of first followed by those of second.
  static void merge(const std::string& target, const std::string& first, const std::string& second);

 private:
  void widen_extents(const Entity& e);
  // The colour number group 62 gets for the entity.
  std::uint8_t colour_number(const Entity& e);
  std::int64_t write_points(const Entity& e);
  std::int64_t write_lines(const Entity& e);
  void write_polyline(const Entity& e);
  void write_text(const Entity& e);
  void write_circle(const Entity& e);
  void write_arc(const Entity& e);
  // Layer, line style and colour, in that order.
  void write_common(const Entity& e);
  void write_point_groups(int x_code, double x, double y, float z);
  void remove_temporary_files();
  // Writes the bytes of first followed by those of second into target, which is new.
  static void join(const std::string& target, const std::string& first, const std::string& second);

  std::string m_target;
  PendingFile m_target_file;
  PendingFile m_head_file;
  PendingFile m_body_file;
  detail::DxfLineWriter m_head;
  detail::DxfLineWriter m_body;
  bool m_open = false;  // a target is set and not yet finished
  double m_xmax = 0, m_ymax = 0, m_zmax = 0, m_xmin = 0, m_ymin = 0, m_zmin = 0;
  std::vector<std::string> m_layer_list;
  std::unordered_set<std::string> m_layer_seen;
  // The entity in hand's layer as written and colour number, and what they were made from: the
  // next entity mostly shares them.
  std::string m_layer_given, m_layer;
  std::int32_t m_rgb_given = 0;
  std::uint8_t m_rgb_index = 7;
};

}  // namespace quillon
