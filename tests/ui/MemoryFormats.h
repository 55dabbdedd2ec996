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
  std::vector<tEntity> entities;
  std::vector<std::string> layers;
  int fail_at = -1;  // GetNextEntity call (0-based) that raises an error
};

class MemoryReader : public Reader {
 public:
  explicit MemoryReader(const MemoryInput& input) : m_input(input) {}
  void set_filename(const std::string& path) override {
    m_name = path;
    m_next = 0;
    m_layers.Clear();
    for (const auto& l : m_input.layers) m_layers.Add(l);
  }
  const std::string& filename() const override { return m_name; }
  void GetNextEntity(tEntity& entity) override {
    if (static_cast<int>(m_next) == m_input.fail_at)
      RaiseError(err::TypeMismatch, {m_name, static_cast<std::int64_t>(m_next) + 1});
    if (m_next < m_input.entities.size()) entity = m_input.entities[m_next];
    ++m_next;
  }
  double Progress() const override {
    return m_input.entities.empty() ? 100.0 : 100.0 * static_cast<double>(m_next) / m_input.entities.size();
  }
  bool Eof() const override { return m_next >= m_input.entities.size(); }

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
  void WriteEntity(tEntity& entity) override {
    const std::string line = entity.Layer + " " + std::to_string(entity.PointCount() + 1) + "\r\n";
    if (m_out) std::fwrite(line.data(), 1, line.size(), m_out);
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

// A registry whose ASCII reader and DXF writer are the memory pair.
inline void AttachMemoryFormats(FormatRegistry& registry, const MemoryInput& input) {
  registry.RegisterReader("asc", [&input](Services&) { return std::make_unique<MemoryReader>(input); });
  registry.RegisterWriter("dxf", [](Services&) { return std::make_unique<LineWriter>(); });
}

inline tEntity Polyline(std::string layer, std::vector<std::pair<double, double>> points) {
  tEntity e;
  e.bType = kind::Polyline;
  e.Layer = std::move(layer);
  for (const auto& [x, y] : points) e.AddPoint(x, y, 0);
  return e;
}

}  // namespace quillon::test
