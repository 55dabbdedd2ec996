#pragma once
// Everything the command line says, as parsed; each question a window would ask has its answer here.
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quillon::cli {

// How an input text file with bare line feeds is treated (--fix-line-ends).
struct LineEndPolicy {
  enum class Action { Never, Overwrite, Copy };
  Action action = Action::Never;
  std::string copy_path;  // Copy: where the repaired version goes

  // "never", "overwrite" or "copy=PATH"; nullopt for anything else.
  static std::optional<LineEndPolicy> parse(const std::string& text);
};

// The layer matching steps of --match, applied in order.
enum class MatchStep { Remembered, Smart, Types };

struct CliOptions {
  std::vector<std::string> paths;  // info: the input; convert: the inputs, then the output
  std::string from, to;            // format names as given; empty: from the extension
  std::vector<std::string> match;  // as given; empty: the command's default
  std::string layer_map;
  bool no_remember = false;
  bool overwrite = false;          // an existing output may be replaced
  std::string cdf_map, lngsl, colour_table;
  std::string layer_field;                // empty: the first field
  std::string text_field = "none";
  std::string shape_type = "polyline";    // polyline | point | both
  std::string points = "pts";             // pts | ignore
  std::string tr_table, township, range, section;
  std::string fix_line_ends = "never";
  int threads = 0;                        // RunInputs::threads: 0 automatic
  bool progress = false, no_progress = false;
  bool json = false, entities = false, quiet = false;

  // GIS formats and coordinate systems.
  std::string s_crs, t_crs, crs;          // as given; empty: not given
  std::string ogr_layout;                 // per-layer | single; empty: the driver's way
  std::vector<std::string> ogr_layers;    // the layers of a GIS input to read; empty: all
  bool curves = false;

  // The parsed --match steps; empty for "none". Throws UsageError for unknown words.
  std::vector<MatchStep> match_steps(bool default_none) const;
  // The parsed --fix-line-ends (validated when parsed).
  LineEndPolicy LineEnds() const;
  // The value of a text option by its name ("--tr-table"); nullptr for a name that is none.
  const std::string* text_option(const std::string& name) const;
};

// The format names that the --from and --to help lists, from the registry in its order.
struct FormatNames {
  std::string inputs;    // "shp, dxf, ...": the formats this build reads
  std::string outputs;   // the formats it writes
  std::string multiple;  // the format of several inputs, empty when there is none
};

// The options that answer the reader's questions (info and convert).
void add_reader_options(CLI::App& command, CliOptions& options, const FormatNames& names);
// The options of convert alone: the output format and the writers' questions.
void add_writer_options(CLI::App& command, CliOptions& options, const FormatNames& names);
// The GIS options of info and convert: --s-crs, --t-crs, --crs and --ogr-layer.
void add_gis_reader_options(CLI::App& command, CliOptions& options);
// Those of convert alone: --ogr-layers and --curves.
void add_gis_writer_options(CLI::App& command, CliOptions& options);
// --progress, --no-progress, --json, -q.
void add_output_options(CLI::App& command, CliOptions& options);

}  // namespace quillon::cli
