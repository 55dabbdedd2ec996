/*
 * Holds the tables that say what a round trip must keep and what may come back different, with the
 * lookups on them. kFormats gives each format its field mask and number precision, and the
 * comparison looks at no field outside that mask. In kLosses the Model rows have no predicate, as
 * the planner asks for them by id, while the Compare rows carry one that is tested on an entity of
 * the first read. Allowances then decides which rows count, from its strict flag and its list of
 * ids.
 */
#include "roundtrip/RoundTripFields.h"

#include <cmath>
#include <cstdlib>

#include "util/NumberText.h"

namespace quillon::roundtrip {

namespace {

// These go together: a row of kFormats holds all four or, like shp, none.
constexpr std::uint32_t kTextFields = kText | kJustification | kTextSize | kTextAngle;

// Landmark ASCII keeps a colour name and no layer: the layer read is the name as spelled, so the
// colour is what is compared. CDF keeps the code, which gives the layer and colour through the
// code tables. Shapefiles keep layers in the table; colours go to the table but
// are not read back, nor is Z (the writer writes plain PolyLine and Point shapes).
constexpr FormatFields kFormats[] = {
    {"asc", kKind | kVertices | kRgb | kClosed | kTextFields, Precision::Double15, Precision::Double15},
    {"cdf", kKind | kVertices | kCode | kLayer | kRgb | kClosed | kTextFields, Precision::Double15,
     Precision::Double15},
    {"dxf",
     kKind | kVertices | kZ | kLayer | kColourIndex | kRgb | kClosed | kTextFields | kRadius | kArcAngles | kLineStyle,
     Precision::Double15, Precision::Float7},
    {"shp", kKind | kVertices | kLayer, Precision::Exact, Precision::Exact},
};

// A number of the entity whose text is wider than its CDF column.
bool wider_than_cdf_columns(const Entity& e) {
  // The widths count characters of the text, so sign, point and exponent use up room as well. A
  // coordinate whose text is -1234567.1234567 has 16 characters and is one too wide; a text angle
  // of 22.5 has 4 where 3 fit.
  constexpr std::size_t kNumber = 15, kSize = 5, kAngle = 3;
  for (std::int32_t i = 0; i <= e.last_vertex(); ++i)
    if (format_number(e.x(i)).size() > kNumber || format_number(e.y(i)).size() > kNumber) return true;
  return e.kind == kind::Text &&
         (format_integer(e.text_size).size() > kSize || format_number(e.text_angle).size() > kAngle);
}

// A number read past the range of a double (or of a float, for z, radius and arc angles) is
// infinite.
bool not_finite(const Entity& e) {
  // One such number marks the whole entity. An infinite radius therefore also excuses a difference
  // in its vertices, as the rows that use this test cover all the fields of kNumbers. NaN counts
  // as not finite too.
  for (std::int32_t i = 0; i <= e.last_vertex(); ++i)
    if (!std::isfinite(e.x(i)) || !std::isfinite(e.y(i)) || !std::isfinite(e.z(i))) return true;
  return !std::isfinite(e.text_angle) || !std::isfinite(e.radius) || !std::isfinite(e.start_angle) ||
         !std::isfinite(e.end_angle);
}
// kReadBack is included so that a written file that fails to read back is covered as well. Bits
// for fields a format does not hold, such as kZ for asc, have no effect, because the comparison
// checks the held mask first.
constexpr std::uint32_t kNumbers = kVertices | kZ | kTextAngle | kRadius | kArcAngles | kReadBack;
constexpr std::string_view kNotFinite =
    "a number past the range read as infinite is written as Inf, which reads back as 0 or as no number";

// The code is the one of the first read; covering_loss() is given that entity, not the expected
// one.
bool no_code(const Entity& e) { return e.code.empty(); }

// Characters a DXF table name cannot hold (control characters and DEL among them), which a writer
// may replace.
bool layer_outside_dxf_names(const Entity& e) {
  // The cast keeps bytes from 0x80 up out of the control character test: where char is signed,
  // 0xE4 would be -28 and so below 0x20.
  for (const char c : e.layer)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos)
      return true;
  return false;
}

// The limits and rules, then the faults, each fault with a file in tests/fixtures/roundtrip named
// after its id that shows it.
constexpr KnownLoss kLosses[] = {
    {"asc-no-points", "asc", Allowance::Limit, Use::Model, kKind, nullptr,
     "Landmark ASCII has no point record: point entities are not written"},
    {"asc-baseline", "asc", Allowance::Limit, Use::Model, kJustification, nullptr,
     "the justification letters have no baseline: vertical 0 is written as B (bottom)"},
    {"cdf-no-points", "cdf", Allowance::Limit, Use::Model, kKind, nullptr,
     "CDF has no point record: point entities go to the .pts file beside it"},
    {"cdf-blank-text", "cdf", Allowance::Rule, Use::Model, kKind, nullptr,
     "a text of nothing but spaces is written as its header line alone"},
    {"cdf-text-columns", "cdf", Allowance::Limit, Use::Model, kText, nullptr,
     "the text line keeps 34 characters of text, without the spaces around them"},
    {"cdf-baseline", "cdf", Allowance::Limit, Use::Model, kJustification, nullptr,
     "the justification letters have no baseline: vertical 0 is written as B (bottom)"},
    {"cdf-default-code", "cdf", Allowance::Rule, Use::Compare, kCode | kLayer | kRgb, no_code,
     "an entity without a code is written with the default code 0900000, whose layer the tables give"},
    {"dxf-layer-names", "dxf", Allowance::Rule, Use::Compare, kLayer, layer_outside_dxf_names,
     "a layer name with characters a DXF name cannot hold may be written with others in their place"},
    {"dxf-point-per-vertex", "dxf", Allowance::Rule, Use::Model, kKind | kVertices, nullptr,
     "a point entity is written as a POINT per vertex, a line entity as a LINE per segment"},
    {"dxf-colour-0", "dxf", Allowance::Rule, Use::Model, kColourIndex, nullptr,
     "colour 0 (BYBLOCK, or no colour number) is written as the index nearest its RGB, black as 7"},
    {"dxf-one-point", "dxf", Allowance::Limit, Use::Model, kVertices, nullptr,
     "a TEXT, CIRCLE or ARC holds one point: further vertices are not written"},
    {"dxf-line-style", "dxf", Allowance::Rule, Use::Model, kLineStyle, nullptr,
     "an entity without a line style is written CONTINUOUS"},
    {"shp-one-vertex", "shp", Allowance::Rule, Use::Model, kKind, nullptr,
     "an entity of one vertex is written as a point (into the point set)"},
    {"shp-closing-vertex", "shp", Allowance::Rule, Use::Model, kVertices, nullptr,
     "a closed figure that does not end where it began is written with its first vertex again at the end"},
    {"shp-midpoint", "shp", Allowance::Rule, Use::Model, kVertices, nullptr,
     "a line of two vertices is written with a third halfway between them"},
    {"shp-desc-width", "shp", Allowance::Limit, Use::Model, kLayer, nullptr,
     "the Desc field keeps 47 characters of the layer, without the spaces around them"},

    {"cdf-wide-numbers", "cdf", Allowance::Fault, Use::Compare, kVertices | kTextSize | kTextAngle | kReadBack,
     wider_than_cdf_columns,
     "a number wider than its column is cut to the column, exponent and all, not rounded to fit (the file may "
     "not even read back)"},
    {"asc-not-finite", "asc", Allowance::Fault, Use::Compare, kNumbers, not_finite, kNotFinite},
    {"dxf-not-finite", "dxf", Allowance::Fault, Use::Compare, kNumbers, not_finite, kNotFinite},
};

}  // namespace

// Names come out in the order of kNames, not of the bits: kCode | kZ gives "z, code". A mask of 0
// gives an empty string, and a new Field bit needs an entry here or reports will leave it unnamed.
std::string field_names(std::uint32_t fields) {
  static constexpr struct {
    std::uint32_t field;
    const char* name;
  } kNames[] = {
      {kKind, "kind"},       {kVertices, "vertices"},     {kZ, "z"},
      {kLayer, "layer"},     {kColourIndex, "colour"},    {kRgb, "rgb"},
      {kClosed, "closed"},   {kText, "text"},             {kJustification, "justification"},
      {kTextSize, "text size"}, {kTextAngle, "text angle"}, {kRadius, "radius"},
      {kArcAngles, "arc angles"}, {kLineStyle, "line style"}, {kCode, "code"},
      {kReadBack, "reading back"},
  };
  std::string out;
  for (const auto& n : kNames) {
    if (!(fields & n.field)) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  return out;
}

// The pointer leads into a static table and stays valid. The name must match exactly, case
// included.
const FormatFields* format_fields(std::string_view format) {
  for (const FormatFields& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

// The order matters to callers: covering_loss() takes the first row that fits, and its id is the
// one counted.
std::span<const KnownLoss> known_losses() { return kLosses; }

// The first match wins, so ids have to be unique across all formats.
const KnownLoss* known_loss(std::string_view id) {
  for (const KnownLoss& loss : kLosses)
    if (loss.id == id) return &loss;
  return nullptr;
}

// Strict drops the Fault rows alone; Limit and Rule rows stay in force until their id is in off.
bool Allowances::honours(const KnownLoss& loss) const {
  if (strict && loss.allowance == Allowance::Fault) return false;
  for (const std::string& id : off)
    if (id == loss.id) return false;
  return true;
}

// An id without a row is not honoured. A misspelt id in the planner would thus leave the expected
// entity unadapted instead of raising an error.
bool Allowances::honours(std::string_view id) const {
  const KnownLoss* loss = known_loss(id);
  return loss && honours(*loss);
}

Allowances Allowances::from_environment() {
  Allowances a;
  const char* strict = std::getenv("QUILLON_ROUNDTRIP_STRICT");
  // Only the exact value "1" turns strict on; unset, empty or "true" leaves it off.
  a.strict = strict && std::string_view(strict) == "1";
  if (const char* off = std::getenv("QUILLON_ROUNDTRIP_OFF")) {
    std::string_view rest(off);
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      // Without a comma left, substr takes the whole rest. "asc-baseline,,dxf-colour-0" gives two
      // ids, as the empty piece is skipped. Spaces are not trimmed, so an id with a space before
      // it matches no row.
      const std::string_view id = rest.substr(0, comma);
      if (!id.empty()) a.off.emplace_back(id);
      // Leaving here is what ends the loop after the last id: npos + 1 wraps to 0, so
      // remove_prefix would take nothing away and the loop would never finish.
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return a;
}

}  // namespace quillon::roundtrip
