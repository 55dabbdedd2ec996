#pragma once
// Helpers of the DXF tests: services that answer like the window, and a reader loop that keeps
// what each entity looked like.
#include <array>
#include <string>
#include <vector>

#include "core/ConversionRun.h"
#include "core/Entity.h"
#include "formats/dxf/DxfReader.h"
#include "support/TestSupport.h"

namespace quillon::test {

// Reads the colour table beside the programs; answers the line-end question with Yes (repair in
// place), so tests hand it copies only.
class DxfServices : public ScriptedServices {
 public:
  DxfServices() { program_folder_path = QUILLON_BIN_DIR; }
  MsgResult message_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    if (buttons == MsgButtons::YesNoCancel && message_answers.empty()) {
      messages.push_back({title, text, icon, buttons, std::nullopt});
      return MsgResult::Yes;
    }
    return ScriptedServices::message_box(title, text, icon, buttons);
  }
};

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

inline EntitySnapshot snapshot(const Entity& e) {
  EntitySnapshot s;
  s.kind = e.kind;
  s.layer = e.layer;
  s.line_style = e.line_style;
  s.text = e.text;
  s.code = e.code;
  s.colour = e.colour_index;
  s.rgb = e.rgb;
  s.closed = e.closed;
  s.text_just = e.justification;
  s.text_size = e.text_size;
  s.text_ang = e.text_angle;
  s.rad = e.radius;
  s.ang_start = e.start_angle;
  s.ang_end = e.end_angle;
  for (std::int32_t i = 0; i <= e.last_vertex(); ++i) {
    s.x.push_back(e.x(i));
    s.y.push_back(e.y(i));
    s.z.push_back(e.z(i));
  }
  return s;
}

// Every entity with a vertex, read as the conversion run reads: one record, cleared after each.
inline std::vector<EntitySnapshot> read_entities(DxfReader& reader) {
  std::vector<EntitySnapshot> out;
  Entity entity;
  do {
    reader.next_entity(entity);
    if (entity.last_vertex() != -1) out.push_back(snapshot(entity));
    entity.clear();
  } while (!reader.at_end());
  return out;
}

inline std::vector<EntitySnapshot> read_entities(const std::string& path, Services& services) {
  DxfReader reader(services);
  reader.set_filename(path);
  return read_entities(reader);
}

// Entities by kind code: 0 points, 1 lines, 2 polyline, 3 text, 4 circle, 6 arc.
inline KindCounts count_kinds(const std::vector<EntitySnapshot>& entities) {
  KindCounts counts{};
  for (const auto& e : entities) ++counts[static_cast<std::size_t>(e.kind < 7 ? e.kind : 7)];
  return counts;
}

}  // namespace quillon::test
