/*
 * Turns option text into typed answers and declares the options themselves to CLI11. The add_
 * functions tie options to the fields of a CliOptions that the caller owns, so that object must
 * outlive the parse that fills it. Some values are checked while parsing, but --match is kept as
 * plain words until match_steps turns them into steps and throws UsageError for a bad one. The
 * line-end text goes through LineEndPolicy::parse twice, once to validate it and once when
 * LineEnds() is called.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include "cli/UsageError.h"

namespace quillon::cli {

// The words must match exactly, case included. copy_path stays empty for Never and Overwrite.
std::optional<LineEndPolicy> LineEndPolicy::parse(const std::string& text) {
  LineEndPolicy policy;
  if (text == "never") return policy;
  if (text == "overwrite") {
    policy.action = Action::Overwrite;
    return policy;
  }
  constexpr std::string_view copy = "copy=";
  // The text must be longer than the prefix, so "copy=" without a path is refused. Everything
  // after the first equals sign is the path: "copy=a=b.txt" gives "a=b.txt".
  if (text.size() > copy.size() && text.compare(0, copy.size(), copy) == 0) {
    policy.action = Action::Copy;
    policy.copy_path = text.substr(copy.size());
    return policy;
  }
  return std::nullopt;
}

// The result keeps the order and the repeats of the words: "types,smart,types" gives three steps.
// An empty list means no matching, which is why a missing --match needs default_none to tell the
// two defaults apart.
std::vector<MatchStep> CliOptions::match_steps(bool default_none) const {
  if (match.empty()) return default_none ? std::vector<MatchStep>{} : std::vector<MatchStep>{MatchStep::Remembered};
  struct Word {
    const char* text;
    MatchStep step;
  };
  static constexpr Word kWords[] = {
      {"remembered", MatchStep::Remembered}, {"smart", MatchStep::Smart}, {"types", MatchStep::Types}};
  std::vector<MatchStep> steps;
  for (const std::string& m : match) {
    // "none" has to stand alone, because its empty result could not carry other steps as well. The
    // words are checked from left to right, so the first bad one decides the message: "smart,none"
    // complains about none, "bogus,none" about bogus.
    if (m == "none") {
      if (match.size() != 1) throw UsageError("--match none cannot be combined with other steps");
      return {};
    }
    bool known = false;
    for (const Word& w : kWords)
      if (m == w.text) {
        steps.push_back(w.step);
        known = true;
      }
    if (!known) throw UsageError("--match: unknown step \"" + m + "\" (remembered, smart, types or none)");
  }
  return steps;
}

// Text from the command line has already passed kLineEndPolicy, so the fallback to Never matters
// just for a fix_line_ends that code has set to something parse rejects.
LineEndPolicy CliOptions::LineEnds() const { return LineEndPolicy::parse(fix_line_ends).value_or(LineEndPolicy{}); }

// The name includes its dashes. The pointer leads into this object, so it must not outlive it. An
// option that was not given yields its default, such as "none" for --text-field or an empty string
// for --from, not nullptr.
const std::string* CliOptions::text_option(const std::string& name) const {
  struct Text {
    const char* name;
    std::string CliOptions::*value;
  };
  // Pointers to members let one constant table serve any CliOptions object. An option without a
  // row here gives nullptr, even if the parser knows it.
  static constexpr Text kTexts[] = {
      {"--from", &CliOptions::from},           {"--to", &CliOptions::to},
      {"--layer-map", &CliOptions::layer_map}, {"--cdf-map", &CliOptions::cdf_map},
      {"--lngsl", &CliOptions::lngsl},         {"--colour-table", &CliOptions::colour_table},
      {"--layer-field", &CliOptions::layer_field}, {"--text-field", &CliOptions::text_field},
      {"--shape-type", &CliOptions::shape_type},   {"--points", &CliOptions::points},
      {"--tr-table", &CliOptions::tr_table},   {"--township", &CliOptions::township},
      {"--range", &CliOptions::range},         {"--section", &CliOptions::section},
      {"--fix-line-ends", &CliOptions::fix_line_ends},
  };
  for (const Text& t : kTexts)
    if (name == t.name) return &(this->*t.value);
  return nullptr;
}

namespace {

// CLI11 reads an empty result as accepted and any other text as the error message. Calling the
// same parse as LineEnds() keeps the two from disagreeing about what is valid.
const CLI::Validator kLineEndPolicy(
    [](std::string& text) -> std::string {
      return LineEndPolicy::parse(text) ? std::string() : "expected never, overwrite or copy=PATH";
    },
    "");

// A check whose text stays out of the help: the type names already say what is expected.
CLI::Validator unnamed(CLI::Validator check) { return check.description(""); }

}  // namespace

void add_reader_options(CLI::App& command, CliOptions& o, const FormatNames& names) {
  // Stays empty when no format takes several inputs, so the help of --from then drops the whole
  // phrase.
  const std::string several = names.multiple.empty() ? std::string() : "; several inputs: " + names.multiple;
  command.add_option("--from", o.from)
      ->type_name("F")
      ->description("input format: " + names.inputs + ", or the window's list text (default: from the extension, any case" +
                    several + ")");
  // The delimiter splits "smart,types" into two entries of o.match. The words themselves are not
  // checked here, so an unknown one gets past the parser and is reported by match_steps.
  command.add_option("--match", o.match)
      ->type_name("M[,M...]")
      ->delimiter(',')
      ->allow_extra_args(false)  // one word (with commas): the paths that follow stay positional
      ->description("layer matching steps, applied in order: remembered (convert's default), smart, types; "
                    "or none: no layer matching (codes stay empty, every entity gets the default code, "
                    "nothing is stored)");
  command.add_option("--layer-map", o.layer_map)
      ->type_name("FILE")
      ->check(unnamed(CLI::ExistingFile))
      ->description("CSV lines \"layer,code\" (or \"layer,description\"); overrides --match per layer");
  // Unlike --layer-map and --colour-table, this option and --lngsl have no ExistingFile check, so
  // a path that does not exist still parses.
  command.add_option("--cdf-map", o.cdf_map)
      ->type_name("PATH")
      ->description("the entity-code table $CDF.MAP (else the settings, else next to the program)");
  command.add_option("--lngsl", o.lngsl)
      ->type_name("PATH")
      ->description("the style table $LNGSL.DAT (else the settings, else next to the program)");
  command.add_option("--colour-table", o.colour_table)
      ->type_name("PATH")
      ->check(unnamed(CLI::ExistingFile))
      ->description("the DXF colour table (default: ACADTBL.TBL next to the program)");
  command.add_option("--layer-field", o.layer_field)
      ->type_name("NAME")
      ->description("Shapefile input: the attribute field of the layer names (default: the first field)");
  command.add_option("--text-field", o.text_field)
      ->type_name("NAME|none")
      ->description("Shapefile input: the attribute field of the text labels (default: none)");
  command.add_option("--fix-line-ends", o.fix_line_ends)
      ->type_name("never|overwrite|copy=PATH")
      ->check(kLineEndPolicy)
      ->description("text input with bare line feeds: never (default: read as is), overwrite (repair the "
                    "file in place) or copy=PATH (write a repaired copy to PATH and read that)");
  // The field's default of 0 lies outside the accepted range. It cannot be typed, so 0 still means
  // that the option was not given.
  command.add_option("--threads", o.threads)
      ->type_name("N")
      ->check(unnamed(CLI::Range(1, 1024)))
      ->description("the threads the run may take: 1 reads and writes on one thread; 2 or more read on a thread "
                    "of their own while writing, and scan a large Landmark ASCII input's layers in up to N pieces "
                    "side by side (default: the cores, at most 4); the output is the same");
}

void add_writer_options(CLI::App& command, CliOptions& o, const FormatNames& names) {
  command.add_option("--to", o.to)
      ->type_name("F")
      ->description("output format: " + names.outputs + ", or the window's list text (default: from the extension, any case)");
  command.add_flag("--no-remember", o.no_remember, "do not store the layer matches or the table locations given");
  command.add_flag("--overwrite", o.overwrite,
                   "replace an existing output (any file of a Shapefile set counts); without it an existing "
                   "output stops the command");
  // IsMember compares case too, so "Point" is refused. A new value has to be added both to the
  // type name shown in the help and to this set.
  command.add_option("--shape-type", o.shape_type)
      ->type_name("polyline|point|both")
      ->check(unnamed(CLI::IsMember({"polyline", "point", "both"})))
      ->description("Shapefile output: the shape type (default: polyline); both: polylines to NAME.shp, points "
                    "and texts to NAME_points.shp");
  command.add_option("--points", o.points)
      ->type_name("pts|ignore")
      ->check(unnamed(CLI::IsMember({"pts", "ignore"})))
      ->description("CDF output: point entities to the .pts file (default) or nowhere");
  // The table and its three field names below are taken as plain text, with no check while
  // parsing. text_option can look up all four by option name.
  command.add_option("--tr-table", o.tr_table)
      ->type_name("FILE.dbf")
      ->description("grid output: the dBASE table holding each entity's township, range and section");
  command.add_option("--township", o.township)->type_name("F")->description("grid output: the township field of the table");
  command.add_option("--range", o.range)->type_name("F")->description("grid output: the range field of the table");
  command.add_option("--section", o.section)->type_name("F")->description("grid output: the section field of the table");
}

void add_gis_reader_options(CLI::App& command, CliOptions& o) {
  // The three coordinate system options are stored as typed. A definition that GDAL cannot read is
  // therefore not noticed by the parser.
  command.add_option("--s-crs", o.s_crs)
      ->type_name("DEF")
      ->description("the coordinate system the input is in, over what the input says (a Shapefile's .prj, a GIS "
                    "layer's system): anything GDAL takes, such as EPSG:26915, WKT, a PROJ string or a .prj file");
  command.add_option("--t-crs", o.t_crs)
      ->type_name("DEF")
      ->description("reproject every vertex and text position to this system (circles and arcs are drawn as "
                    "their 10-degree polylines first, texts turn with the grid)");
  command.add_option("--crs", o.crs)
      ->type_name("DEF")
      ->description("say the output is in this system without moving anything (not with --t-crs)");
  // The target is a vector, so each further use of the option adds a layer to the ones before it.
  command.add_option("--ogr-layer", o.ogr_layers)
      ->type_name("NAME")
      ->description("GIS input: read this layer (repeatable; default: every layer)");
}

void add_gis_writer_options(CLI::App& command, CliOptions& o) {
  // Mind the names: --ogr-layers fills o.ogr_layout, while o.ogr_layers belongs to --ogr-layer,
  // the input option. The field stays empty when the option is not given, which stands for the
  // driver's way.
  command.add_option("--ogr-layers", o.ogr_layout)
      ->type_name("per-layer|single")
      ->check(unnamed(CLI::IsMember({"per-layer", "single"})))
      ->description("GIS output: one layer per entity layer (the default where the data set holds several "
                    "layers, such as GeoPackage, KML or a folder of FlatGeobuf files), or one layer named after "
                    "the file");
  command.add_flag("--curves", o.curves,
                   "GIS output: circles and arcs as circular strings where the driver keeps curves (not with "
                   "--t-crs: reprojected curves are their polylines)");
}

void add_output_options(CLI::App& command, CliOptions& o) {
  // Two flags instead of one keep three cases apart: asked for, refused, and not mentioned, where
  // the terminal decides. Excluding one from the other makes giving both a parse error.
  auto* progress = command.add_flag("--progress", o.progress, "a progress bar on stderr (default: when stderr is a terminal)");
  command.add_flag("--no-progress", o.no_progress, "no progress bar")->excludes(progress);
  command.add_flag("--json", o.json, "one JSON summary on stdout");
  command.add_flag("-q,--quiet", o.quiet, "print only errors");
}

}  // namespace quillon::cli
