/*
 * Runs the registered Qt Test classes one after another under one QApplication and exits with 1 if
 * their failures add up to more than zero.
 */
#include <QApplication>
#include <QTest>

#include "UiTest.h"

namespace quillon::test {
std::vector<UiTestFactory>& ui_tests() {
  // A function-local static exists from the first call, so registrations in other files can add to
  // it before main starts.
  static std::vector<UiTestFactory> tests;
  return tests;
}
}  // namespace quillon::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failures = 0;
  for (const auto& make : quillon::test::ui_tests()) {
    const std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
