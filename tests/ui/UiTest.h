#pragma once
// Registration of the Qt Test classes that UiTestMain runs one after the other.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace quillon::test {

using UiTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<UiTestFactory>& ui_tests();

struct UiTestRegistration {
  explicit UiTestRegistration(UiTestFactory factory) { ui_tests().push_back(std::move(factory)); }
};

}  // namespace quillon::test

#define QUILLON_UI_TEST(Class)                                                  \
  static const ::quillon::test::UiTestRegistration Class##_registration{ \
      [] { return std::unique_ptr<QObject>(new Class); }};
