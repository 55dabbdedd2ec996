#pragma once
// Builders of dBASE tables and Shapefile sets for the Shapefile tests, and services that answer
// the Shapefile questions.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/FieldSelection.h"
#include "core/Reader.h"
#include "formats/shp/ShapefileWriter.h"
#include "support/TestSupport.h"

namespace quillon::test {

struct DbfField {
  std::string name;
  int width;
};

// A dBASE III table as real writers lay it out: values left-aligned and space-padded.
inline std::string make_dbf(const std::vector<DbfField>& fields, const std::vector<std::vector<std::string>>& records,
                           bool eof_byte = true) {
  std::string b;
  int record_length = 1;
  for (const auto& f : fields) record_length += f.width;
  const int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  auto le = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  b.push_back(0x03);
  b += std::string("\x7A\x01\x01", 3);
  le(static_cast<std::uint32_t>(records.size()), 4);
  le(static_cast<std::uint32_t>(header_length), 2);
  le(static_cast<std::uint32_t>(record_length), 2);
  b.append(20, '\0');
  for (const auto& f : fields) {
    std::string name = f.name;
    name.resize(11, '\0');
    b += name;
    b.push_back('C');
    b.append(4, '\0');
    b.push_back(static_cast<char>(f.width));
    b.append(15, '\0');
  }
  b.push_back(0x0D);
  for (const auto& r : records) {
    b.push_back(' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < r.size() ? r[i] : std::string();
      v.resize(static_cast<std::size_t>(fields[i].width), ' ');
      b += v;
    }
  }
  if (eof_byte) b.push_back(0x1A);
  return b;
}

struct Xyz {
  double x, y, z = 0;
};

inline void put_be(std::string& b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
inline void put_le(std::string& b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
inline void put_d(std::string& b, double d) {
  char raw[8];
  std::memcpy(raw, &d, 8);
  b.append(raw, 8);
}
inline std::int32_t get_be(const std::string& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}
inline std::int32_t get_le(const std::string& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}
inline double get_d(const std::string& b, std::size_t at) {
  double d;
  std::memcpy(&d, b.data() + at, 8);
  return d;
}

// Shape records by content; Write puts the main and index files beside each other.
class ShpBuilder {
 public:
  void null() { m_contents.push_back(type_only(0)); }
  void point(double x, double y) {
    std::string c = type_only(1);
    put_d(c, x);
    put_d(c, y);
    m_contents.push_back(c);
  }
  void multi_point(const std::vector<Xyz>& points) {
    std::string c = type_only(8);
    c.append(32, '\0');
    put_le(c, static_cast<std::int32_t>(points.size()));
    for (const auto& p : points) {
      put_d(c, p.x);
      put_d(c, p.y);
    }
    m_contents.push_back(c);
  }
  // type 3, 5, 13 or 15.
  void poly(std::int32_t type, const std::vector<std::vector<Xyz>>& parts) {
    std::string c = type_only(type);
    c.append(32, '\0');
    std::int32_t n = 0;
    for (const auto& p : parts) n += static_cast<std::int32_t>(p.size());
    put_le(c, static_cast<std::int32_t>(parts.size()));
    put_le(c, n);
    std::int32_t start = 0;
    for (const auto& p : parts) {
      put_le(c, start);
      start += static_cast<std::int32_t>(p.size());
    }
    for (const auto& p : parts)
      for (const auto& v : p) {
        put_d(c, v.x);
        put_d(c, v.y);
      }
    if (type == 13 || type == 15) {
      c.append(16, '\0');
      for (const auto& p : parts)
        for (const auto& v : p) put_d(c, v.z);
    }
    m_contents.push_back(c);
  }
  void raw(const std::string& content) { m_contents.push_back(content); }

  // Writes stem + main_ext and stem + index_ext (index_ext empty: none), each header giving its
  // file's length as writers leave it; returns the main path.
  std::string write(const TempDir& dir, const std::string& stem, const std::string& main_ext = ".shp",
                    const std::string& index_ext = ".shx") const {
    std::string shp = header(), shx = header();
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
      const std::int32_t offset = static_cast<std::int32_t>(shp.size() / 2);
      put_be(shp, static_cast<std::int32_t>(i + 1));
      put_be(shp, static_cast<std::int32_t>(m_contents[i].size() / 2));
      shp += m_contents[i];
      put_be(shx, offset);
      put_be(shx, static_cast<std::int32_t>(m_contents[i].size() / 2));
    }
    for (std::string* file : {&shp, &shx}) {
      std::string words;
      put_be(words, static_cast<std::int32_t>(file->size() / 2));
      file->replace(24, 4, words);
    }
    const std::string path = dir.write(stem + main_ext, shp);
    if (!index_ext.empty()) dir.write(stem + index_ext, shx);
    return path;
  }

 private:
  static std::string type_only(std::int32_t type) {
    std::string c;
    put_le(c, type);
    return c;
  }
  static std::string header() {
    std::string h;
    put_be(h, 9994);
    h.append(96, '\0');
    return h;
  }
  std::vector<std::string> m_contents;
};

// Services that choose the attribute fields by name (empty layer: keep the first field; empty
// text: none), answer the shape type and the township/range fields, and count the scan windows.
class ShpServices : public ScriptedServices {
 public:
  std::string layer_field;
  std::string text_field;
  int choose_calls = 0;
  int shape_type = 3;
  TownshipRangeFields tr_fields;
  std::vector<std::string> tr_names_offered;
  int scans = 0;
  int open_scans = 0;           // scan windows shown and not yet closed
  int open_scans_at_choice = 0;  // of them, when the field dialog opened
  std::vector<double> scan_values;  // what the loading windows were set to

  void choose_attribute_fields(FieldSelection& selection) override {
    ++choose_calls;
    open_scans_at_choice = open_scans;
    const auto& names = selection.field_names();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == layer_field) selection.set_layer_index(static_cast<int>(i));
    selection.advance();
    if (!text_field.empty()) {
      const auto choices = selection.text_choices();
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text_field) selection.set_text_index(static_cast<int>(i));
    }
    selection.advance();
  }
  int ask_shape_type() override { return shape_type; }
  TownshipRangeFields choose_township_range_fields(const std::vector<std::string>& names) override {
    tr_names_offered = names;
    return tr_fields;
  }
  std::unique_ptr<ScanWindow> show_scan_window(ScanKind kind) override;
};

// A scan window that records the values it was given.
class RecordingScan : public ScanWindow {
 public:
  RecordingScan(std::vector<double>& values, int& open) : m_values(values), m_open(open) { ++m_open; }
  ~RecordingScan() override { --m_open; }
  void set_value(double value) override { m_values.push_back(value); }

 private:
  std::vector<double>& m_values;
  int& m_open;
};

inline std::unique_ptr<ScanWindow> ShpServices::show_scan_window(ScanKind kind) {
  ++scans;
  if (kind != ScanKind::Database) return nullptr;
  return std::make_unique<RecordingScan>(scan_values, open_scans);
}

// Every call's entity until the reader reports EOF (the call that found the end is left out).
inline std::vector<Entity> read_until_eof(Reader& reader) {
  std::vector<Entity> out;
  for (int guard = 0; guard < 100000; ++guard) {
    Entity e;
    reader.next_entity(e);
    if (reader.at_end()) break;
    out.push_back(e);
  }
  return out;
}

// The texts of the message boxes shown so far.
inline std::vector<std::string> message_texts(const ScriptedServices& services) {
  std::vector<std::string> texts;
  for (const auto& m : services.messages) texts.push_back(m.text);
  return texts;
}

// An entity of the kind with the vertices (z 0), layer and code.
inline Entity make_entity(std::uint8_t type, const std::vector<std::pair<double, double>>& points,
                          const std::string& layer = "L", const std::string& code = "1234567") {
  Entity e;
  e.kind = type;
  for (const auto& [x, y] : points) e.add_vertex(x, y, 0);
  e.layer = layer;
  e.code = code;
  return e;
}

// Writes the entities as the Shapefile set stem.shp/.shx/.dbf of the shape type and completes it.
inline void write_shapefile_set(const TempDir& dir, const std::string& stem, int shape_type,
                              std::vector<Entity> entities) {
  ShpServices services;
  services.shape_type = shape_type;
  ShapefileWriter writer(services);
  writer.set_filename(dir.file(stem + ".shp"));
  for (auto& e : entities) writer.write(e);
  writer.finish();
}

}  // namespace quillon::test
