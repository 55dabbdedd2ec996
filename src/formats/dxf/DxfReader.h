#pragma once
// DxfReader: the entities of an ASCII DXF drawing, one per next_entity, by a line scanner.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/Reader.h"
#include "core/Services.h"
#include "formats/dxf/DxfLineSource.h"
#include "formats/dxf/DxfVocabulary.h"
#include "tables/ColourTable.h"
#include "util/Paths.h"

namespace quillon {

namespace detail {
// A group 62 value meaning "the colour of the entity's layer".
inline constexpr int kByLayer = 256;
// The colour number of a group 62 value: 0 (by block) to 255 as given, kByLayer for 256 and for
// any number past the palette. A negative number (a layer switched off) counts by its size; the
// number is rounded halves to even. Not a finite number: by layer.
int dxf_colour_number(double value);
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
  // $EXTMIN and $EXTMAX of the file's HEADER section, when both are there and plausible.
  std::optional<Extents> stated_extents(const std::string& path) const override;

  // The next LINE, POLYLINE, LWPOLYLINE, SPLINE, POINT, INSERT, CIRCLE, ARC, TEXT or ATTRIB;
  // after the last one a call reads to the end of the file and adds no vertex. An entity by layer
  // (group 62 of 256, or none) gets its layer's colour number from the LAYER table, 7 for a layer
  // the table does not hold.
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
  CodeLine next_code(const char* kind) {
    std::string_view line;
    m_in.require(line, kind);
    return {line, detail::group_number(trim_spaces(line))};
  }
  // The next line as a value.
  std::string_view next_value(const char* kind);
  // Stores the groups every kind shares: 6 line style and 8 layer. False for any other code.
  bool common_group(int code, Entity& e, const char* kind);
  // Stores 6, 8, the point 10, 20, 30 (appended) and 62. False for any other code.
  bool point_group(int code, Entity& e, const char* kind);
  // Takes the value of a group 62 as the entity's colour number.
  void colour_group(const char* kind);
  // Reads the lines before the ENTITIES section, keeping the colour of each LAYER table entry;
  // returns the ENTITIES line.
  std::string_view read_up_to_entities();
  // One LAYER table entry, from the group after its record name up to the next code 0; returns
  // the record name line after that code.
  std::string_view read_layer_entry();
  // The colour number of a layer: its LAYER table entry's, else 7.
  std::uint8_t layer_colour(const std::string& layer);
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
  int m_colour = -1;      // the entity's group 62 as a colour number; -1 when it had none
  std::unordered_map<std::string, std::uint8_t> m_layer_colours;  // by upper-case layer name
  std::string m_colour_layer;        // the layer last looked up, when known
  bool m_colour_layer_known = false;
  std::uint8_t m_colour_of_layer = 7;  // and its colour
};

}  // namespace quillon
