#pragma once
// A reader that hands out entities held in memory and a writer that writes one text line per
// entity: the run through the windows without depending on a file format.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/FormatRegistry.h"
#include "util/Error.h"

namespace quillon::test {

struct MemoryInput {
  std::vector<Entity> entities;
  std::vector<std::string> layers;
  int fail_at = -1;  // next_entity call (0-based) that raises an error
};

class MemoryReader : public Reader {
 public:
  explicit MemoryReader(const MemoryInput& input) : m_input(input) {}
  void set_filename(const std::string& path) override {
    m_name = path;
    m_next = 0;
    m_layers.clear();
    for (const auto& l : m_input.layers) m_layers.add(l);
  }
  const std::string& filename() const override { return m_name; }
  void next_entity(Entity& entity) override {
    if (static_cast<int>(m_next) == m_input.fail_at)
      raise_error(err::TypeMismatch, "MemoryReader", {m_name, static_cast<std::int64_t>(m_next) + 1});
    if (m_next < m_input.entities.size()) entity = m_input.entities[m_next];
    ++m_next;
  }
  double progress() const override {
    return m_input.entities.empty() ? 100.0 : 100.0 * static_cast<double>(m_next) / m_input.entities.size();
  }
  bool at_end() const override { return m_next >= m_input.entities.size(); }

 private:
  const MemoryInput& m_input;
  std::string m_name;
  std::size_t m_next = 0;
};

class LineWriter : public Writer {
 public:
  void set_filename(const std::string& path) override {
    m_name = path;
    m_out = std::fopen(path.c_str(), "wb");
  }
  const std::string& filename() const override { return m_name; }
  WriteOutcome write(Entity& entity) override {
    const std::string line = entity.layer + " " + std::to_string(entity.last_vertex() + 1) + "\r\n";
    if (m_out) std::fwrite(line.data(), 1, line.size(), m_out);
    return WriteOutcome::written(1);
  }
  void finish() override {
    if (m_out) std::fclose(m_out);
    m_out = nullptr;
  }
  ~LineWriter() override { finish(); }

 private:
  std::string m_name;
  std::FILE* m_out = nullptr;
};

// Makes the memory pair the registry's ASCII reader and DXF writer.
inline void attach_memory_formats(FormatRegistry& registry, const MemoryInput& input) {
  registry.set_reader("asc", [&input](Services&) { return std::make_unique<MemoryReader>(input); });
  registry.set_writer("dxf", [](Services&) { return std::make_unique<LineWriter>(); });
}

inline Entity polyline(std::string layer, std::vector<std::pair<double, double>> points) {
  Entity e;
  e.kind = kind::Polyline;
  e.layer = std::move(layer);
  for (const auto& [x, y] : points) e.add_vertex(x, y, 0);
  return e;
}

}  // namespace quillon::test
