#pragma once
// What the user said about coordinate systems for one run: each a text CoordinateSystem::from_text
// takes, empty when not given.
#include <string>

namespace quillon {

struct CoordinateSystemChoice {
  std::string source;    // what the input is in, over what the input itself says
  std::string target;    // every vertex is reprojected to this
  std::string assigned;  // the output is said to be in this, and nothing moves

  bool any() const { return !source.empty() || !target.empty() || !assigned.empty(); }
};

}  // namespace quillon
