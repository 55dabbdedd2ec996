#pragma once
// DxfReader: the entities of an ASCII DXF drawing, one per next_entity, by a line scanner.
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/Reader.h"
#include "core/Services.h"
#include "formats/dxf/DxfLineSource.h"
#include "formats/dxf/DxfVocabulary.h"
#include "tables/ColourTable.h"

namespace quillon {

namespace detail {
// The Colour byte of a group 62 value. Negative numbers (a layer switched off) count by their
// size; the number is rounded halves to even. reduce: TEXT, ATTRIB and the POLYLINE header take
// the number modulo 255 (256 becomes 1, 255 becomes 0). Otherwise 0 to 255 are kept and larger
// numbers are taken modulo 255 as well, so 256 (by layer) becomes 1 in every kind. Not a finite
// number: 0.
std::uint8_t dxf_colour_byte(double value, bool reduce);
}  // namespace detail

class DxfReader : public Reader {
 public:
  // The colour table is read from the services' program folder, once for the reader's life.
  explicit DxfReader(Services& services);
  ~DxfReader() override;

  // When true the layer scan also reads the entities when the LAYER table named layers.
  bool force_scan = false;

  // Checks the line ends (the repair may be offered), opens the file and, when Layered, collects
  // the layer names: the LAYER table's, else every group 8 value of the file. A missing file is
  // error 53, Cancel in the line-end question error 18, a file without an ENTITIES line error 321
  // ("x.dxf is not a DXF file").
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }

  // The next LINE, POLYLINE, LWPOLYLINE, SPLINE, POINT, INSERT, CIRCLE, ARC, TEXT or ATTRIB;
  // after the last one a call reads to the end of the file and adds no vertex.
  void next_entity(Entity& entity) override;
  // Share of the file read in whole 128-byte units, at most 100.
  double progress() const override;
  bool at_end() const override { return m_in.at_end(); }
  // The open input's handle; 0 when none is open.
  std::int16_t file_number() const { return m_in.is_open() ? 1 : 0; }
  // The position of the input in 128-byte units.
  double block_position() const { return m_in.block_position(); }

  void set_layered(bool layered) override { m_layered = layered; }
  bool has_layered() const override { return true; }
  bool layered() const { return m_layered; }
  // The line at which the previous entity ended; empty before the first.
  const std::string& pending_line() const { return m_pending; }

 private:
  void scan_layers();
  void add_layer(const std::string& name, std::unordered_set<std::string>& seen);

  // One function per entity kind; each leaves the line that ended the entity in m_line.
  void read_line(Entity& e);
  void read_point(Entity& e);
  void read_insert(Entity& e);
  void read_circle(Entity& e, bool arc);
  void read_text(Entity& e);
  void read_lwpolyline(Entity& e);
  void read_polyline(Entity& e);
  void read_entity(detail::DxfKind kind, Entity& e);

  // Reads group code lines until code 0; on_group(code) stores a listed group (reading its value
  // line) and returns false for any other code, whose value line is then skipped.
  template <typename OnGroup>
  void read_groups(const char* kind, OnGroup on_group);
  // The next line as a group code (trimmed), left in m_line.
  std::string_view next_code(const char* kind);
  // The next line as a value, in m_value (valid until the next read).
  std::string_view next_value(const char* kind);
  // Stores the groups every kind shares: 6 line style and 8 layer. False for any other code.
  bool common_group(int code, Entity& e, const char* kind);
  // How a kind takes group 62: not at all (INSERT), as read, or modulo 255.
  enum class ColourRule { None, AsRead, Reduced };
  // Stores 6, 8, the point 10, 20, 30 (appended) and 62 by the rule. False for any other code.
  bool point_group(int code, Entity& e, const char* kind, ColourRule colour);
  // Appends a coordinate: axis 1 x, 2 y, 3 z (the tens of groups 10 to 31).
  void append_coordinate(int axis, Entity& e, const char* kind);
  // The next value read strictly (error 13 naming the line when it is not a number).
  double strict_value(const char* kind);
  // The same rounded halves to even to a 32-bit integer (error 6 when it does not fit).
  std::int32_t strict_integer(const char* kind);

  Services& m_services;
  ColourTable m_colours;
  std::string m_filename;
  bool m_layered = true;
  bool m_started = false;  // the ENTITIES line has been found
  detail::DxfLineSource m_in;
  std::string m_pending;     // a copy, as it must outlive the reads that follow
  std::string_view m_line;   // the current line, a view into the line source's buffer
  std::string_view m_value;  // the last value line, likewise
};

}  // namespace quillon
