#include "formats/dxf/DxfHeaderExtents.h"

#include "formats/dxf/DxfLineSource.h"
#include "formats/dxf/DxfVocabulary.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon::detail {

namespace {
// Headers of the newest releases hold a few thousand lines; a file whose header goes on far longer
// is broken, and the pass over its entities finds the extents instead.
constexpr int kMaxHeaderPairs = 50000;
}  // namespace

std::optional<Extents> dxf_header_extents(const std::string& path) {
  try {
    DxfLineSource in;
    if (!in.open(path)) return std::nullopt;
    std::string_view line;
    auto next_pair = [&](int& code, std::string& value) {
      if (!in.next(line)) return false;
      code = group_number(trim_spaces(line));
      if (!in.next(line)) return false;
      value.assign(trim_spaces(line));
      return true;
    };

    int code = -1;
    std::string value;
    // SECTION, then its name: HEADER or some other section, which means there is no header.
    if (!next_pair(code, value) || code != group::Start || !i_equals(value, "SECTION")) return std::nullopt;
    if (!next_pair(code, value) || code != group::Name || !i_equals(value, "HEADER")) return std::nullopt;

    double min[2] = {0, 0}, max[2] = {0, 0};
    int found_min = 0, found_max = 0;  // bits: 1 x, 2 y
    enum class Variable { Other, ExtMin, ExtMax } variable = Variable::Other;
    for (int pairs = 0; pairs < kMaxHeaderPairs; ++pairs) {
      if (!next_pair(code, value) || code == group::Start) break;  // ENDSEC, or the file ends
      if (code == group::Variable) {
        variable = i_equals(value, "$EXTMIN") ? Variable::ExtMin
                   : i_equals(value, "$EXTMAX") ? Variable::ExtMax
                                                : Variable::Other;
        continue;
      }
      if (variable == Variable::Other || (code != group::X && code != group::Y)) continue;
      const std::optional<double> number = try_parse_strict(value);
      if (!number) return std::nullopt;
      const int axis = code == group::X ? 0 : 1;
      if (variable == Variable::ExtMin) {
        min[axis] = *number;
        found_min |= 1 << axis;
      } else {
        max[axis] = *number;
        found_max |= 1 << axis;
      }
    }
    if (found_min != 3 || found_max != 3) return std::nullopt;
    Extents box;
    box.min_x = min[0];
    box.min_y = min[1];
    box.max_x = max[0];
    box.max_y = max[1];
    if (!box.plausible()) return std::nullopt;
    return box;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quillon::detail
