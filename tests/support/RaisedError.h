#pragma once
// The error an action raises, for tests that check its number, text and location.
#include <gtest/gtest.h>

#include "util/Error.h"

namespace quillon::test {

// The QuillonError the action raises; a test failure, and an error numbered 0, when it raises none.
template <typename Action>
QuillonError raised_error(Action&& action) {
  try {
    action();
  } catch (const QuillonError& e) {
    return e;
  }
  ADD_FAILURE() << "no QuillonError raised";
  return QuillonError(0, "", "none");
}

}  // namespace quillon::test
