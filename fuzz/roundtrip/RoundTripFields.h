#pragma once
// What a round trip through one format (its reader, its writer, its reader again) must keep: the
// entity fields each format holds, the things a format cannot hold or its writer does on purpose,
// and the losses its writer or reader still has. The round-trip check compares by these tables.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Entity.h"

namespace quillon::roundtrip {

// The entity fields a comparison may look at, one bit each.
enum Field : std::uint32_t {
  kKind = 1u << 0,
  kVertices = 1u << 1,      // the count and every x and y
  kZ = 1u << 2,
  kLayer = 1u << 3,
  kColourIndex = 1u << 4,
  kRgb = 1u << 5,
  kClosed = 1u << 6,        // closed or open; readers store 1 or 255 for closed
  kText = 1u << 7,          // texts only, as the fields below that name them
  kJustification = 1u << 8,
  kTextSize = 1u << 9,
  kTextAngle = 1u << 10,
  kRadius = 1u << 11,       // circles and arcs
  kArcAngles = 1u << 12,    // arcs
  kLineStyle = 1u << 13,
  kCode = 1u << 14,
  kReadBack = 1u << 15,     // the written file reads back at all
};

// "vertices", "layer", ...; "fields" for a mask of several.
std::string field_names(std::uint32_t fields);

// How close a number read back must be to the one written, by the digits the format writes.
enum class Precision {
  Exact,     // binary doubles
  Double15,  // 15 significant digits
  Float7,    // 7 significant digits of a 32-bit float
};

struct FormatFields {
  std::string_view format;  // the short name of the format
  std::uint32_t held;       // the fields its reader reads and its writer writes
  Precision coordinates;    // x and y, text angles
  Precision singles;        // z, radius and arc angles
};

// Why an entity may come back different without that being a finding.
enum class Allowance {
  Limit,  // the format has no place for it
  Rule,   // the writer does it on purpose
  Fault,  // a loss still to be fixed; strict checking reports it
};

// Where a row takes effect.
enum class Use {
  Model,    // the expected-entity model applies it by its id (it changes the entities expected)
  Compare,  // the comparison lets its fields differ for the first-read entities it applies to
};

// One way of coming back different.
struct KnownLoss {
  std::string_view id;  // a short name for reports, tests and QUILLON_ROUNDTRIP_OFF
  std::string_view format;
  Allowance allowance;
  Use use;
  std::uint32_t fields;
  bool (*applies)(const Entity& first);  // Compare rows: the entities it covers; null for all
  std::string_view what;
};

// The fields of a format; nullptr for a format without a round trip.
const FormatFields* format_fields(std::string_view format);
// Every row, in a fixed order.
std::span<const KnownLoss> known_losses();
// The row with that id; nullptr when there is none.
const KnownLoss* known_loss(std::string_view id);

// Which rows a check honours. Strict leaves out every fault, so what a fixed writer no longer
// loses can be seen to be kept; off switches rows off by id.
struct Allowances {
  bool strict = false;
  std::vector<std::string> off;
  bool honours(const KnownLoss& loss) const;
  bool honours(std::string_view id) const;
  // Strict from QUILLON_ROUNDTRIP_STRICT=1, off from QUILLON_ROUNDTRIP_OFF (ids, comma separated).
  static Allowances from_environment();
};

}  // namespace quillon::roundtrip
