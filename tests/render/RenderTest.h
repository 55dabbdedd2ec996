#pragma once
// The Qt Test classes of the renderer, run one after the other by RenderTestMain; and an input of
// entities held in memory.
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "render/EntitySource.h"

namespace quillon::test {

using RenderTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<RenderTestFactory>& render_tests();

struct RenderTestRegistration {
  explicit RenderTestRegistration(RenderTestFactory factory) { render_tests().push_back(std::move(factory)); }
};

// Entities handed over in their order at every pass, as a reader would give them.
class EntityList : public EntitySource {
 public:
  std::vector<Entity> entities;
  std::optional<Extents> stated;
  int passes = 0;

  std::optional<Extents> stated_extents() override { return stated; }
  RunSummary run(Writer& writer, Pass) override {
    ++passes;
    RunSummary summary;
    summary.checks_passed = true;
    for (const Entity& e : entities) {
      Entity copy = e;
      ++summary.calls;
      writer.write(copy);
    }
    return summary;
  }
};

// An entity of the kind with the vertices, layer and colour given.
Entity make_entity(std::uint8_t kind, std::vector<std::pair<double, double>> vertices, std::int32_t rgb,
                   const std::string& layer = "L");

}  // namespace quillon::test

#define QUILLON_RENDER_TEST(Class)                                                   \
  static const ::quillon::test::RenderTestRegistration Class##_registration{ \
      [] { return std::unique_ptr<QObject>(new Class); }};
