#pragma once
// A tiny reader and writer for driving quillon-cli in-process. The script format has one entity
// per line: "P layer x y [x y ...]" a polyline, "T layer text x y" a text, "C code x y" a polyline
// with a code and no layer, "E" a call that gives no vertex, "!" an error at that line. Layers are collected in order of first use.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/FormatRegistry.h"
#include "core/LineEndCheck.h"
#include "support/DeclaredFormats.h"
#include "util/Error.h"
#include "util/NumberText.h"

namespace quillon::test {

class ScriptReader : public Reader {
 public:
  explicit ScriptReader(Services& services) : m_services(services) {}

  void set_filename(const std::string& path) override {
    m_filename = path;
    m_lines.clear();
    m_next = 0;
    m_layers.clear();
    const std::string read_from = check_unix_line_ends(path, m_services);
    std::ifstream in(read_from, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      m_lines.push_back(line);
      std::istringstream words(line);
      std::string tag, layer;
      words >> tag >> layer;
      if ((tag == "P" || tag == "T") && m_layers.index_of(layer) == 0) m_layers.add(layer);
    }
  }
  const std::string& filename() const override { return m_filename; }

  void next_entity(Entity& entity) override {
    if (m_next >= m_lines.size()) return;
    const std::size_t index = m_next++;
    std::istringstream words(m_lines[index]);
    std::string tag;
    words >> tag;
    if (tag == "!") throw QuillonError(err::TypeMismatch, "ScriptReader", "Type mismatch",
                                       ErrorLocation{m_filename, static_cast<std::int64_t>(index + 1)});
    if (tag == "E") return;
    if (tag == "C") {
      entity.kind = kind::Polyline;
      entity.layer.clear();
      words >> entity.code;
      std::string x, y;
      while (words >> x >> y) entity.add_vertex(parse_lenient(x), parse_lenient(y), 0.5);
      return;
    }
    words >> entity.layer;
    entity.code = code_for_layer(m_layers, m_codes, entity.layer);
    if (tag == "T") {
      entity.kind = kind::Text;
      words >> entity.text;
    } else {
      entity.kind = kind::Polyline;
    }
    std::string x, y;
    while (words >> x >> y) entity.add_vertex(parse_lenient(x), parse_lenient(y), 0.5);
  }
  double progress() const override {
    return m_lines.empty() ? 100.0 : 100.0 * static_cast<double>(m_next) / static_cast<double>(m_lines.size());
  }
  bool at_end() const override { return m_next >= m_lines.size(); }

 private:
  Services& m_services;
  std::string m_filename;
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
};

// Writes one line per entity ("kind layer code points") and "END" when finished; records the
// answers to the writer questions on its first line.
class ScriptWriter : public Writer {
 public:
  ScriptWriter(Services& services, bool asks) : m_services(services), m_asks(asks) {}

  void set_filename(const std::string& path) override {
    m_filename = path;
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_asks) return;
    FileDialogRequest request;
    request.purpose = FileDialogPurpose::TownshipRangeTable;
    const FileDialogResult table = m_services.file_dialog(request);
    const TownshipRangeFields fields = m_services.choose_township_range_fields({"TWP", "RGE", "SEC"});
    m_out << "table=" << table.path() << " twp=" << fields.township << " rge=" << fields.range
          << " sec=" << fields.section << " shape=" << std::to_string(m_services.ask_shape_type())
          << " pts=" << (m_services.ask_point_entities() == PointEntities::WriteToPts ? "yes" : "no") << "\r\n";
  }
  const std::string& filename() const override { return m_filename; }
  WriteOutcome write(Entity& entity) override {
    m_out << std::to_string(entity.kind) + " " + entity.layer + " " + entity.code + " " + std::to_string(entity.last_vertex() + 1) + "\r\n";
    return WriteOutcome::written(1);
  }
  void finish() override {
    m_out << "END\r\n";
    m_out.close();
  }
  void discard() override {
    m_out.close();
    std::remove(m_filename.c_str());
  }

 private:
  Services& m_services;
  bool m_asks;
  std::string m_filename;
  std::ofstream m_out;
};

// Every format declared, where asc and multishp read the script format and asc, cdf and grd write
// it (cdf for a run whose output writes codes, so the layers are matched); the others have no
// reader or writer.
inline FormatRegistry script_formats() {
  FormatRegistry registry = declared_formats();
  auto reader = [](Services& s) { return std::make_unique<ScriptReader>(s); };
  registry.set_reader("asc", reader);
  registry.set_reader("multishp", reader);
  registry.set_writer("asc", [](Services& s) { return std::make_unique<ScriptWriter>(s, false); });
  registry.set_writer("cdf", [](Services& s) { return std::make_unique<ScriptWriter>(s, false); });
  registry.set_writer("grd", [](Services& s) { return std::make_unique<ScriptWriter>(s, true); });
  return registry;
}

}  // namespace quillon::test
