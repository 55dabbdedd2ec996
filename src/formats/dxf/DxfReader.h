#pragma once
// DxfReader: the entities of an ASCII DXF drawing, one per next_entity, by a line scanner.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/Reader.h"
#include "core/Services.h"
#include "formats/dxf/DxfLineSource.h"
#include "formats/dxf/DxfVocabulary.h"
#include "tables/ColourTable.h"
#include "util/Paths.h"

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
  // the layer names: the LAYER table's, else every group 8 value of the file.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }

  // The next LINE, POLYLINE, LWPOLYLINE, SPLINE, POINT, INSERT, CIRCLE, ARC, TEXT or ATTRIB;
  // after the last one a call reads to the end of the file and adds no vertex.
  void next_entity(Entity& entity) override;
  // Share of the file read in whole 128-byte units, at most 100.
  double progress() const override;
  bool at_end() const override { return m_in.at_end(); }
  // The position of the input in 128-byte units.
  double block_position() const { return m_in.block_position(); }

  void set_layered(bool layered) override { m_layered = layered; }
  bool layered() const { return m_layered; }
  // The line at which the previous entity ended; empty before the first.
  const std::string& pending_line() const { return m_pending; }

 private:
  void scan_layers();
  void add_layer(const std::string& name, std::unordered_set<std::string>& seen);

  // Every line handed out below is a view into the line source's buffer, which the next read
  // moves on: a view is used before the next read or copied. None is kept in a member.

  // One function per entity kind; each returns the line that ended the entity (its code 0, or
  // SEQEND for a POLYLINE).
  std::string_view read_line(Entity& e);
  std::string_view read_point(Entity& e);
  std::string_view read_insert(Entity& e);
  std::string_view read_circle(Entity& e, bool arc);
  std::string_view read_text(Entity& e);
  std::string_view read_lwpolyline(Entity& e);
  std::string_view read_polyline(Entity& e);
  std::string_view read_entity(detail::DxfKind kind, Entity& e);
  // The steps of a POLYLINE: the groups of its header (and the record names between vertices)
  // until a vertex begins, then those of one vertex until its code 0. Each returns the SEQEND
  // line when the polyline ends there, nothing when the other step takes over.
  std::optional<std::string_view> read_polyline_groups(Entity& e, const char* kind);
  // remove_faces: a negative mesh index was seen, so face records are not vertices.
  std::optional<std::string_view> read_vertex(Entity& e, const char* kind, bool& remove_faces);

  // Reads group code lines until code 0 and returns that line; on_group(code) stores a listed
  // group (reading its value line) and returns false for any other code, whose value line is
  // then skipped.
  template <typename OnGroup>
  std::string_view read_groups(const char* kind, OnGroup on_group);
  // A group code line as read, with its group number (-1 when the line is no number).
  struct CodeLine {
    std::string_view text;
    int code;
  };
  // Inline, as every line of every entity is read here.
  [[gnu::always_inline]] CodeLine next_code(const char* kind) {
    std::string_view line;
    m_in.require(line, kind);
    return {line, detail::group_number(trim_spaces(line))};
  }
  // The next line as a value.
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
  std::string m_pending;  // a copy, as it must outlive the reads that follow
};

}  // namespace quillon
