#pragma once
// Helpers of the DXF tests: services that answer like the window, and a reader loop that keeps
// what each entity looked like.
#include <array>
#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "core/Entity.h"
#include "formats/dxf/DXFInFilter.h"
#include "support/TestSupport.h"

namespace quillon::test {

// Reads the colour table beside the programs; answers the line-end question with Yes (repair in
// place), so tests hand it copies only.
class DxfServices : public ScriptedServices {
 public:
  DxfServices() { program_folder = QUILLON_BIN_DIR; }
  MsgResult MessageBox(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    if (buttons == MsgButtons::YesNoCancel && message_answers.empty()) {
      messages.push_back({title, text, icon, buttons});
      return MsgResult::Yes;
    }
    return ScriptedServices::MessageBox(title, text, icon, buttons);
  }
};

// An entity of the kind on the layer with the vertices (x, y, z).
inline tEntity MakeEntity(std::uint8_t kind, const std::string& layer, const std::vector<std::array<double, 3>>& vertices) {
  tEntity e;
  e.bType = kind;
  e.Layer = layer;
  for (const auto& v : vertices) e.AddPoint(v[0], v[1], v[2]);
  return e;
}

// What an entity held when the reader returned it.
struct EntitySnapshot {
  int kind = 0;
  std::string layer, line_style, text, code;
  int colour = 0;
  std::int32_t rgb = 0;
  int closed = 0;
  int text_just = 0;
  std::int32_t text_size = 0;
  double text_ang = 0;
  float rad = 0, ang_start = 0, ang_end = 0;
  std::vector<double> x, y;
  std::vector<float> z;
};

inline EntitySnapshot Snapshot(const tEntity& e) {
  EntitySnapshot s;
  s.kind = e.bType;
  s.layer = e.Layer;
  s.line_style = e.LineStyle;
  s.text = e.Text;
  s.code = e.CDFCode;
  s.colour = e.Colour;
  s.rgb = e.RGB;
  s.closed = e.Closed;
  s.text_just = e.TextJust;
  s.text_size = e.TextSize;
  s.text_ang = e.TextAng;
  s.rad = e.Rad;
  s.ang_start = e.AngStart;
  s.ang_end = e.AngEnd;
  for (std::int32_t i = 0; i <= e.PointCount(); ++i) {
    s.x.push_back(e.x(i));
    s.y.push_back(e.Y(i));
    s.z.push_back(e.Z(i));
  }
  return s;
}

// Every entity with a vertex, read as the conversion run reads: one record, cleared after each.
inline std::vector<EntitySnapshot> ReadEntities(DXFInFilter& reader) {
  std::vector<EntitySnapshot> out;
  tEntity entity;
  do {
    reader.GetNextEntity(entity);
    if (entity.PointCount() != -1) out.push_back(Snapshot(entity));
    entity.Clear();
  } while (!reader.Eof());
  return out;
}

inline std::vector<EntitySnapshot> ReadEntities(const std::string& path, Services& services) {
  DXFInFilter reader(services);
  reader.set_filename(path);
  return ReadEntities(reader);
}

// Entities by kind code: 0 points, 1 lines, 2 polyline, 3 text, 4 circle, 6 arc.
inline KindCounts CountKinds(const std::vector<EntitySnapshot>& entities) {
  KindCounts counts{};
  for (const auto& e : entities) ++counts[static_cast<std::size_t>(e.kind < 7 ? e.kind : 7)];
  return counts;
}

}  // namespace quillon::test
