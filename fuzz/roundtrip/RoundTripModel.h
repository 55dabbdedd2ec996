#pragma once
// The round trip on paper: which files the entities of a first read are written to, what reading
// those files back should give, and how what was read back differs from that.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "roundtrip/RoundTripFields.h"
#include "core/Entity.h"

namespace quillon::roundtrip {

// An entity the read-back should give, and the first-read entity it comes from.
struct ExpectedEntity {
  Entity entity;
  std::size_t source = 0;
};

// One set of files the round trip writes.
struct WrittenSet {
  std::string suffix;                 // added to the file name: "" or "_points"
  int shape_type = 0;                 // the Shapefile writer's answer (1 points, 3 polylines)
  std::vector<std::size_t> written;   // the first-read entities handed to the writer, in order
  std::vector<ExpectedEntity> expected;
};

// The sets a format's round trip writes; a Shapefile set holds one shape type, so points and
// polylines go to a set each.
std::vector<WrittenSet> plan_round_trip(std::string_view format, const std::vector<Entity>& first,
                                        const Allowances& allowances);

struct Comparison {
  std::vector<std::string> differences;     // at most kMaxDifferences, then a count of the rest
  std::map<std::string, std::int64_t> tolerated;  // differences a known loss accounts for, by its id
  std::int64_t more = 0;                    // differences past the first kMaxDifferences
};
inline constexpr std::size_t kMaxDifferences = 20;

// Adds to out every difference between the expected entities and those read back, in the fields
// the format holds; label names the set in the texts.
void compare_read_back(std::string_view format, const std::vector<Entity>& first,
                       const std::vector<ExpectedEntity>& expected, const std::vector<Entity>& read_back,
                       const Allowances& allowances, const std::string& label, Comparison& out);

// Adds one difference (or counts it past the first kMaxDifferences).
void add_difference(Comparison& out, std::string text);

// The known loss that lets field of an entity read first differ; nullptr when none does.
const KnownLoss* covering_loss(std::string_view format, Field field, const Entity& first, const Allowances& allowances);

// The difference in field of an entity read first, unless a known loss of the format covers it
// (then counted in out.tolerated).
void differ(std::string_view format, Field field, const Entity& first, const Allowances& allowances,
            std::string text, Comparison& out);

}  // namespace quillon::roundtrip
