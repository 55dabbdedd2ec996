#pragma once
// AsciiReader: the Landmark ASCII reader. Each line is a comma-separated record; LINE and POLYGON
// headers start blocks of XY vertex lines, VECTOR is a two-point line, TEXT a single text. The
// colour name that ends each record is the entity's layer.
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Reader.h"
#include "core/Services.h"
#include "formats/asc/AsciiLineSource.h"

namespace quillon {

class AsciiReader : public Reader {
 public:
  explicit AsciiReader(Services& services) : m_services(services) {}

  // Opens the file and collects its colour names into Layers (the layer scan, with LayerScanDialog shown).
  // An empty file raises error 62; a file that cannot be opened raises a file access error.
  void set_filename(const std::string& path) override;
  const std::string& filename() const override { return m_filename; }

  // Fills the entity from the next TEXT, LINE, POLYGON or VECTOR record, skipping records of other
  // kinds, then gives it the code of its layer. With no file open the entity is left alone. A file
  // read to its end without a single record keyword of the format gives a warning.
  void next_entity(Entity& entity) override;
  // The share of the file consumed, counted in whole 128-byte units, at most 100.
  double progress() const override;
  // True when the file is exhausted and no line read ahead is waiting.
  bool at_end() const override { return m_eof; }
  // A large file's layer scan goes in pieces on up to this many threads.
  void set_scan_threads(int threads) override { m_scan_threads = threads; }

  // The input's read position in 128-byte units.
  double block_position() const { return m_source.block_position(); }

  // Widens the bounds by every vertex of the entity; z is compared in single precision.
  static void update_extents(const Entity& entity, double& min_x, double& min_y, double& min_z, double& max_x,
                            double& max_y, double& max_z);

 private:
  // The colour names found as last fields, each distinct spelling once, in order of appearance.
  Collection scan_layers();
  // The same, the file read in pieces side by side.
  Collection scan_layers_in_pieces(int pieces);
  // code from the Codes item at the first position where Layers holds the entity's layer.
  void assign_code(Entity& entity) const;

  void read_text(Entity& entity);
  // A quoted text with commas in it, as the writer leaves it ('N, 'x''), spans several fields:
  // they are joined back into field 1 when the text opens with a quote that only a later field closes.
  void join_quoted_text();
  void read_vector(Entity& entity);
  void read_block(Entity& entity);
  // Adds the vertices of one line of a block; false when the line is no vertex line but starts
  // the next entity. line becomes the rewritten line when a keyword lacked its comma.
  bool read_block_line(Entity& entity, std::string_view& line);
  // The two points of a VECTOR record as the entity's first two vertices.
  void set_vector(Entity& entity) const;
  // Appends the point of an XY record (error 9 when it has too few fields).
  void add_xy(Entity& entity) const;
  // Raises error 9 unless the current record has at least count fields.
  void need_fields(std::size_t count, std::string_view record) const;

  // Splits a record line into m_fields.
  void split_record(std::string_view line);
  // The fields of the record line last split. They are views into that line, which lives in the
  // line source's buffer (or in m_rewritten) and moves on at the source's next read: debug
  // builds check that no read came in between.
  const std::vector<std::string_view>& fields() const {
    assert(m_fields_read == m_source.reads() && "a view of a record line outlived the next read");
    return m_fields;
  }

  Services& m_services;
  int m_scan_threads = 1;
  std::string m_filename;
  AsciiLineSource m_source;
  bool m_eof = true;
  // The record's fields and space-separated words, reused from line to line; as fields() says,
  // valid only until the next read of m_source.
  std::vector<std::string_view> m_fields;
  std::vector<std::string_view> m_words;
  std::uint64_t m_fields_read = 0;  // the read of m_source that m_fields come from
  std::string m_rewritten;          // a block line with a comma put after its keyword
  bool m_any_record = false;         // a line with a record keyword was read
  bool m_record_check_done = false;  // the end of the file was checked for records
};

}  // namespace quillon
