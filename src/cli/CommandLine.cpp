/*
 * Builds the quillon-cli parser, parses the arguments and runs the command they name. Parts of the
 * help are made from the format registry, so they follow the formats registered there. The
 * commands share one CliOptions, which works because a run accepts exactly one command. Parsing
 * and running have a try block each: the first turns help, version and parse errors into an exit
 * code, the second does so for a UsageError thrown by a command.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <set>
#include <string_view>

#include "cli/Commands.h"
#include "cli/PreviewCommand.h"
#include "cli/RunReport.h"
#include "cli/UsageError.h"
#include "util/Version.h"

namespace quillon::cli {

namespace {

// The exit codes are spelled out here as text, so a change to the values in exit_code has to be
// repeated by hand.
constexpr const char* kFooter =
    "Every question the desktop program would ask is answered by an option or its default.\n"
    "Exit codes: 0 done, 1 conversion error (the message names the file and the line or record),\n"
    "2 usage error (an existing output without --overwrite too), 130 cancelled (Ctrl-C, SIGTERM or\n"
    "SIGHUP stops the run after the entity in hand; a second signal: at once).\n"
    "With --json a failure is {\"error\": {\"number\", \"message\", \"file\", \"line\" or \"record\"}} on stdout.\n"
    "Settings (remembered layer matches, table locations): $XDG_CONFIG_HOME/quillon/<application>.ini.\n";

// Scripts can rely on these key names, and nothing ties this text to the code that prints the
// JSON: keep the two in step.
constexpr const char* kInfoFooter =
    "--json: {\"format\", \"layers\": [...], \"entities\": {\"points\", \"lines\", \"polyline\", \"text\", \"circle\",\n"
    "\"arc\"}, \"vertices\", \"extents\": {\"minx\", \"miny\", \"maxx\", \"maxy\"} or null}, with \"cancelled\": true\n"
    "after Ctrl-C.\n"
    "--entities: one JSON object per line for every entity a writer would receive, in order: {\"kind\",\n"
    "\"layer\", \"code\", \"colour\", \"rgb\", \"closed\", \"linestyle\", \"text\", \"text_size\", \"text_angle\",\n"
    "\"text_just\", \"text_units\", \"radius\", \"angle_start\", \"angle_end\", \"x\": [...], \"y\": [...], \"z\": [...]};\n"
    "numbers in shortest round-trip form, float values as the double of the float, text bytes as the\n"
    "Latin-1 characters of the same numbers. With --json too, the summary follows as the last line.\n"
    "info answers the questions as convert does but never stores layer matches; its --match default is none.\n";

constexpr const char* kConvertFooter =
    "--json: one summary on stdout: input, output, from, to, files, cancelled, entities {read, written,\n"
    "skipped, written_by_kind}, vertices, extents (null without a vertex), layers, codes, seconds.\n";

// A multiple-input format is named next to the format of its single files; a family once, by its
// name, after the formats.
FormatNames format_names(const FormatRegistry& registry) {
  FormatNames names;
  auto append = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : ", ") + name; };
  // A single format counts only if it has a reader. Otherwise the result is null and the
  // multiple-input format is listed on its own.
  auto single_of = [&registry](const FormatInfo& multiple) {
    const FormatInfo* single = registry.single_input_for(multiple);
    return single && single->make_reader ? single : nullptr;
  };
  // Reading and writing need a set each: a family may be named in one list and still be due in the
  // other.
  std::set<std::string> families_in, families_out;  // each family named once
  for (const FormatInfo& f : registry.all()) {
    // A member of a family shows up under the family's name, not its own. The capability is tested
    // before the insert, so a member that cannot write does not use up the family's place among
    // the outputs.
    if (!f.family.empty()) {
      if (f.make_writer && families_out.insert(f.family).second) append(names.outputs, f.family);
      if (f.make_reader && families_in.insert(f.family).second) append(names.inputs, f.family);
      continue;
    }
    if (f.make_writer) append(names.outputs, f.short_name);
    if (!f.make_reader) continue;
    if (f.multiple_input) {
      if (names.multiple.empty()) names.multiple = f.short_name;
      // With a readable single format the name is left for the loop below, which puts it right
      // behind that format. If the registry holds M before its single format S, the help still
      // says "S, M".
      if (!single_of(f)) append(names.inputs, f.short_name);
      continue;
    }
    append(names.inputs, f.short_name);
    // The match is by address, so single_input_for has to point at the same objects that all()
    // walks.
    for (const FormatInfo& m : registry.all())
      if (m.multiple_input && m.make_reader && single_of(m) == &f) append(names.inputs, m.short_name);
  }
  // Families from this list come after the formats, and the sets skip those that a member format
  // has already named.
  for (const FormatFamily& family : registry.families()) {
    if (family.writes && families_out.insert(family.name).second) append(names.outputs, family.name);
    if (family.reads && families_in.insert(family.name).second) append(names.inputs, family.name);
  }
  return names;
}

// The formats' own options, for the help of the formats command.
std::string format_options_footer(const FormatRegistry& registry) {
  std::string footer;
  std::set<std::string> families;
  for (const FormatInfo& f : registry.all()) {
    if (f.options.empty() || (!f.make_reader && !f.make_writer)) continue;
    // The first member with options supplies the line for its whole family; later members are
    // passed over.
    if (!f.family.empty() && !families.insert(f.family).second) continue;
    std::string line = "  " + (f.family.empty() ? f.short_name : f.family);
    // Pads the name so that the options line up in one column. The indent takes two of the 12
    // characters, which leaves ten for the name; a longer one is cut.
    line.resize(12, ' ');
    for (std::size_t i = 0; i < f.options.size(); ++i) line += (i ? ", " : "") + f.options[i];
    footer += line + "\n";
  }
  for (const FormatFamily& family : registry.families()) {
    if (family.options.empty() || (!family.reads && !family.writes) || !families.insert(family.name).second) continue;
    std::string line = "  " + family.name;
    line.resize(12, ' ');
    for (std::size_t i = 0; i < family.options.size(); ++i) line += (i ? ", " : "") + family.options[i];
    footer += line + "\n";
  }
  // An empty footer stays empty, so the help does not end in a heading with nothing under it.
  return footer.empty() ? footer : "The options each format takes:\n" + footer;
}

}  // namespace

int run_command_line(int argc, const char* const* argv, const FormatRegistry& registry, const CliContext& context) {
  CLI::App app("quillon-cli: converts map drawings between exploration formats, headless", "quillon-cli");
  app.footer(kFooter);
  // Exactly one command: with none, parse throws and the run ends as a usage error.
  app.require_subcommand(1);
  app.fallthrough(false);
  app.set_version_flag("--version", std::string("quillon-cli ") + kVersion, "print the version and exit");

  // CLI11 keeps references to these fields, so the object must stay alive until parse has
  // returned.
  CliOptions options;

  const FormatNames names = format_names(registry);
  CLI::App* formats = app.add_subcommand("formats", "list the formats, with what can be read and written");
  formats->footer(format_options_footer(registry));

  CLI::App* info = app.add_subcommand("info", "layers, entity counts by kind, vertex count, extents; writes nothing");
  info->add_option("INPUT", options.paths, "the input file")->required()->expected(1)->type_name("");
  add_reader_options(*info, options, names);
  add_gis_reader_options(*info, options);
  info->add_flag("--entities", options.entities, "every entity as one JSON line on stdout");
  add_output_options(*info, options);
  info->footer(kInfoFooter);

  CLI::App* convert = app.add_subcommand("convert", "convert INPUT (or several Shapefiles) into OUTPUT");
  // At least two paths and no upper limit: the last is the output, the ones before it are inputs.
  convert->add_option("FILES", options.paths, "INPUT... OUTPUT: the input file(s), then the output file")
      ->required()
      ->expected(2, -1)
      ->type_name("");
  add_reader_options(*convert, options, names);
  add_writer_options(*convert, options, names);
  add_gis_reader_options(*convert, options);
  add_gis_writer_options(*convert, options);
  add_output_options(*convert, options);
  convert->footer(kConvertFooter);

  PreviewOptions preview_options;
  CLI::App* preview = add_preview_command(app, options, preview_options, names);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and --version arrive here as exceptions too, with code 0. CLI11 has its own numbers for
    // the various parse errors; they are all replaced by Usage, so callers see just the documented
    // codes.
    const int code = app.exit(e, context.out, context.err);
    if (code == 0) return exit_code::Done;
    // A command line that does not parse may still have asked for JSON.
    for (int i = 1; i < argc; ++i)
      if (std::string_view(argv[i]) == "--json") context.out << error_json({0, e.what(), {}}, false) << '\n';
    return exit_code::Usage;
  }

  // Just UsageError is caught here, for example from match_steps; other exceptions pass through to
  // the caller. Convert needs no test of its own, since one command must have been parsed and the
  // other three are ruled out by then.
  try {
    if (formats->parsed()) return formats_command(registry, context);
    if (info->parsed()) return info_command(options, registry, context);
    if (preview->parsed()) return preview_command(options, preview_options, registry, context);
    return convert_command(options, registry, context);
  } catch (const UsageError& e) {
    context.err << "quillon-cli: " << e.what() << '\n';
    return exit_code::Usage;
  }
}

}  // namespace quillon::cli
