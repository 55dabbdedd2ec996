/*
 * Runs the registered test classes one after another in a single process. The file-scope
 * registrations fill the factory list before main starts, and main builds each object only once
 * the application exists.
 */
#include <QGuiApplication>
#include <QTest>

#include "RenderTest.h"

namespace quillon::test {
std::vector<RenderTestFactory>& render_tests() {
  // A local static is constructed at first use, whichever file registers first.
  static std::vector<RenderTestFactory> tests;
  return tests;
}

Entity make_entity(std::uint8_t kind, std::vector<std::pair<double, double>> vertices, std::int32_t rgb,
                   const std::string& layer) {
  Entity e;
  e.kind = kind;
  e.rgb = rgb;
  e.layer = layer;
  for (const auto& [x, y] : vertices) e.add_vertex(x, y, 0);
  return e;
}
}  // namespace quillon::test

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  int failures = 0;
  for (const auto& make : quillon::test::render_tests()) {
    const std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
