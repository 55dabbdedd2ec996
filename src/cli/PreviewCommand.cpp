/*
 * Draws the input into a PNG, SVG or PDF picture and reports what was drawn. The command first
 * turns the size, background and output name into checked values, then starts a Qt application if
 * none exists, and hands a RunEntitySource to render_picture, which pulls the entities through the
 * same services and hooks a conversion uses. The source announces each pass through on_pass, which
 * changes the caption that the next progress window takes. The RenderResult at the end feeds
 * either the JSON or the text summary and the exit code.
 */
#include "cli/PreviewCommand.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <memory>

#include "cli/CommandParts.h"
#include "cli/FormatChoice.h"
#include "cli/HeadlessRunHooks.h"
#include "cli/HeadlessServices.h"
#include "cli/JsonText.h"
#include "core/ConversionRun.h"
#include "render/PictureFile.h"
#include "render/RunEntitySource.h"
#include "tables/Colours.h"
#include "util/NumberText.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace detail {

// Reads "WxH" as two whole numbers: "1600x1200" splits at the x into 1600 and 1200. Anything else,
// a side or an area over its limit included, gives nullopt, which the caller turns into the usage
// error.
std::optional<QSize> parse_picture_size(std::string_view text) {
  // Only the first x splits. In "10x20x30" the height text is "20x30", where from_chars stops at
  // the second x and the side is refused.
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // ec catches text without a number and values too large for int; the end pointer catches
    // trailing characters, as in "12px". from_chars skips no spaces and takes no plus sign, but it
    // does read a minus, which the lower bound of 1 then refuses.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > kMaxPictureSide)
      return std::nullopt;
    return value;
  };
  const std::optional<int> width = side(text.substr(0, cross)), height = side(text.substr(cross + 1));
  // Two sides that are each allowed can still make too large an area. One factor is widened before
  // multiplying, since the product of two ints could overflow.
  if (!width || !height || static_cast<std::int64_t>(*width) * *height > kMaxPicturePixels) return std::nullopt;
  return QSize(*width, *height);
}

std::optional<QColor> parse_background(const std::string& text) {
  const std::int32_t named = colour_name_rgb(text);
  // The table's number holds red in the lowest byte, then green, then blue: 0x00FFFF gives red
  // 255, green 255 and blue 0. A negative number means the name is not in the table, and only then
  // is Qt asked, so the table wins for a name both know.
  if (named >= 0) return QColor(named & 0xFF, (named >> 8) & 0xFF, (named >> 16) & 0xFF);
  const QColor colour = QColor::fromString(QString::fromStdString(text));
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

}  // namespace detail

namespace {

using detail::guarded;

// Qt's own warnings (a runtime folder not set, a font substituted) are not the user's business on a
// command line; what stops Qt still reaches stderr.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// The GUI application the renderer's fonts need, made for the command when there is none. Without
// a platform asked for, the offscreen one: pictures need no display, and so work on a server.
class GuiSession {
 public:
  // The application is destroyed by hand before the old handler returns, so that messages Qt sends
  // while shutting down are still filtered. Left to the member's own destruction, it would go
  // after the handler was restored. With an application that was already there, nothing was
  // installed and nothing is undone.
  ~GuiSession() {
    m_app.reset();
    if (m_installed) qInstallMessageHandler(m_previous);
  }
  GuiSession() {
    // A process can hold only one application object, so an existing one is used as it is. One
    // without GUI support cannot be replaced here and ends the command.
    if (QCoreApplication::instance()) {
      if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("preview needs a Qt GUI application");
      return;
    }
    // Qt picks its platform while QGuiApplication is constructed, so the variable has to be set
    // before that; a later change has no effect. It stays set for the rest of the process.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_previous = qInstallMessageHandler(quiet_qt_messages);
    m_installed = true;
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
  }
  // m_argv points into m_name of this very object, so a copy would carry a pointer into the old
  // one.
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

 private:
  QtMessageHandler m_previous = nullptr;
  bool m_installed = false;
  // QGuiApplication takes argc by reference and keeps using argv, so both must live as long as it
  // does. That is why they are members, not locals of the constructor, and stand before m_app,
  // which is destroyed first. The name's 11 characters and the ending zero fill the 12 bytes.
  int m_argc = 1;
  char m_name[12] = "quillon-cli";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QGuiApplication> m_app;
};

// The bar says which of the two passes runs: measuring the extents, or drawing.
class PreviewProgressWindow : public LabelProgressWindow {
 public:
  PreviewProgressWindow(ProgressBar& bar, const std::atomic<bool>& cancel, const char* caption)
      : m_bar(bar), m_cancel(cancel), m_caption(caption) {}
  void show_non_modal() override { m_shown = true; }
  void set_gauge(float value) override { m_bar.draw(m_caption, value, {}); }
  bool cancel() const override { return m_cancel.load(std::memory_order_relaxed); }
  void end_state(const RunOutcome&) override {
    // Without a shown window there is no line of this window to take away.
    if (m_shown) m_bar.clear();
  }

 private:
  ProgressBar& m_bar;
  const std::atomic<bool>& m_cancel;
  const char* m_caption;
  bool m_shown = false;
};

// Run hooks for drawing: layers are matched only when asked for and no match is stored, as with
// info. Its own window replaces the base's, to show the caption of the pass.
class PreviewRunHooks : public HeadlessRunHooks {
 public:
  PreviewRunHooks(const CliOptions& options, HeadlessServices& services, ProgressBar& bar, const std::atomic<bool>& cancel)
      : HeadlessRunHooks(options, services, bar, cancel, /*match_default_none=*/true, /*remember=*/false),
        m_bar(bar),
        m_cancel(cancel) {}
  // Read when a window is created; one already open keeps the caption it got. The window stores
  // just the pointer, so only string literals or other text that outlives it may be assigned.
  const char* caption = "Reading";
  std::unique_ptr<ProgressWindow> create_progress_window() override {
    return std::make_unique<PreviewProgressWindow>(m_bar, m_cancel, caption);
  }

 private:
  // The base class keeps the same two references private, so they are held again for the windows
  // made here.
  ProgressBar& m_bar;
  const std::atomic<bool>& m_cancel;
};

// Ties a position in KindCounts to the name shown for it. Slot 5 has no entry, so a count there
// would be in the total of drawn entities but not in the breakdown by kind.
struct KindName {
  std::size_t slot;
  const char* name;
};
constexpr KindName kKinds[] = {{0, "points"}, {1, "lines"}, {2, "polyline"}, {3, "text"}, {4, "circle"}, {6, "arc"}};

std::int64_t total(const KindCounts& counts) {
  std::int64_t n = 0;
  for (const auto c : counts) n += c;
  return n;
}

const char* picture_name(PictureKind kind) {
  switch (kind) {
    case PictureKind::Png: return "png";
    case PictureKind::Svg: return "svg";
    case PictureKind::Pdf: return "pdf";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new kind is added without a name.
  return "";
}

std::string preview_json(const RunInputs& inputs, const std::string& output, const FormatInfo& from, PictureKind kind,
                         QSize size, const RenderResult& r, double seconds) {
  std::string kinds = "{";
  for (const auto& k : kKinds) {
    // At size 1 the text is just the opening brace, so the first pair gets no comma. Kinds with a
    // count of zero are written too, which keeps the set of keys the same for each picture.
    if (kinds.size() > 1) kinds += ", ";
    kinds += json_string(k.name) + ": " + json_number(r.drawn[k.slot]);
  }
  kinds += "}";
  std::vector<std::string> layers;
  for (const auto& layer : r.layers.entries()) layers.push_back(layer.name);
  const Extents& e = r.extents;
  std::string out = "{\"input\": " + json_string(inputs.input_path);
  out += ", \"output\": " + json_string(output);
  out += ", \"from\": " + json_string(from.short_name);
  out += ", \"picture\": " + json_string(picture_name(kind));
  out += ", \"size\": {\"width\": " + json_number(static_cast<std::int64_t>(size.width())) +
         ", \"height\": " + json_number(static_cast<std::int64_t>(size.height())) + "}";
  out += ", \"files\": " + json_number(static_cast<std::int64_t>(r.summary.files));
  out += ", \"cancelled\": " + std::string(r.cancelled ? "true" : "false");
  out += ", \"entities\": {\"read\": " + json_number(r.summary.calls) + ", \"drawn\": " + json_number(total(r.drawn)) +
         ", \"hidden\": " + json_number(r.hidden) + ", \"skipped\": " + json_number(r.summary.empty) +
         ", \"drawn_by_kind\": " + kinds + "}";
  out += ", \"vertices\": " + json_number(r.summary.vertices);
  // Empty extents hold no usable bounds, so the key stays but its value is null.
  if (e.empty()) out += ", \"extents\": null";
  else
    out += ", \"extents\": {\"minx\": " + json_number(e.min_x) + ", \"miny\": " + json_number(e.min_y) +
           ", \"maxx\": " + json_number(e.max_x) + ", \"maxy\": " + json_number(e.max_y) + "}";
  out += ", \"extents_from\": " + json_string(r.extents_stated ? "header" : "entities");
  out += ", \"layers\": " + json_string_array(layers);
  out += ", \"seconds\": " + json_number(seconds);
  return out + "}";
}

std::string preview_text(const std::string& output, QSize size, const RenderResult& r, double seconds) {
  std::string kinds;
  for (const auto& k : kKinds)
    if (r.drawn[k.slot]) kinds += (kinds.empty() ? "" : ", ") + std::string(k.name) + " " + format_integer(r.drawn[k.slot]);
  std::string out = (r.cancelled ? "cancelled: " : "") + format_integer(total(r.drawn)) + " entities drawn to " + output +
                    " (" + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                    (kinds.empty() ? "" : "; " + kinds) + ")";
  if (r.hidden) out += ", " + format_integer(r.hidden) + " on layers not shown";
  // Scaled by 100, rounded and scaled back to keep two decimals: 1.236 s becomes 123.6, then 124,
  // and prints as 1.24.
  out += " in " + format_number(round_half_even(seconds * 100) / 100) + " s\n";
  const Extents& e = r.extents;
  if (e.empty()) out += "extents: none (nothing to draw)\n";
  else
    out += "extents: x " + format_number(e.min_x) + " .. " + format_number(e.max_x) + ", y " + format_number(e.min_y) +
           " .. " + format_number(e.max_y) + (r.extents_stated ? " (from the file's header)" : "") + "\n";
  return out;
}

}  // namespace

CLI::App* add_preview_command(CLI::App& app, CliOptions& options, PreviewOptions& preview, const FormatNames& names) {
  CLI::App* command = app.add_subcommand("preview", "draw INPUT (or several Shapefiles) into OUTPUT.png, .svg or .pdf");
  // The minimum of two is what lets preview_command take the last path as the picture and still
  // find a first input; there is no upper limit.
  command->add_option("FILES", options.paths, "INPUT... OUTPUT: the input file(s), then the picture")
      ->required()
      ->expected(2, -1)
      ->type_name("");
  add_reader_options(*command, options, names);
  command->add_option("--size", preview.size)
      ->type_name("WxH")
      ->description("the picture's size in pixels (points for PDF; default 1600x1200)");
  command->add_flag("--legend", preview.legend, "a legend of the layers with their colours");
  command->add_flag("--overwrite", options.overwrite, "replace an existing picture");
  command->add_option("--background", preview.background)
      ->type_name("COLOUR")
      ->description("a colour name (WHITE, LIGHTYELLOW, ...), an SVG colour name or #RRGGBB (default: white)");
  command->add_option("--layers", preview.layers)
      ->type_name("L1,L2")
      ->delimiter(',')
      ->description("draw only the entities of these layers");
  add_output_options(*command, options);
  command->footer(
      "Runs without a display (Qt's offscreen platform unless QT_QPA_PLATFORM names another).\n"
      "--json: one summary on stdout: input, output, from, picture, size, files, cancelled, entities {read,\n"
      "drawn, hidden, skipped, drawn_by_kind}, vertices, extents, extents_from (header or entities),\n"
      "layers (those drawn), seconds.\n");
  return command;
}

int preview_command(const CliOptions& options, const PreviewOptions& preview, const FormatRegistry& given,
                    const CliContext& context) {
  const FormatRegistry registry = detail::with_table_options(given, options);
  ProgressBar bar(context.err, detail::show_progress(options, context));
  const std::vector<std::string> inputs(options.paths.begin(), options.paths.end() - 1);
  const std::string& output = options.paths.back();
  return guarded(options, context, bar, inputs.front(), {}, [&] {
    // The options are parsed before any file is looked at, so a mistyped value is reported first
    // and leaves an existing picture untouched.
    const std::optional<QSize> size = detail::parse_picture_size(preview.size);
    if (!size)
      throw UsageError("--size: expected WxH, each side 1 to " + std::to_string(detail::kMaxPictureSide) +
                       " pixels (\"" + preview.size + "\")");
    const std::optional<QColor> background = detail::parse_background(preview.background);
    if (!background) throw UsageError("--background: unknown colour \"" + preview.background + "\"");
    const std::optional<PictureKind> kind = picture_kind(output);
    if (!kind) throw UsageError("the picture must end in .png, .svg or .pdf (" + output + ")");
    const FormatInfo& from = choose_input_format(registry, options.from, inputs);
    // The picture is created before the input is read: it must not be one of the inputs.
    for (const std::string& input : inputs)
      if (input == output || same_existing_file(input, output))
        throw UsageError("the picture would replace its input (" + output + ")");

    RunInputs run_inputs;
    run_inputs.input_path = inputs.front();
    run_inputs.input_format = &from;
    if (from.multiple_input) run_inputs.selected_files = detail::selected_files(inputs);
    run_inputs.threads = options.threads;
    detail::check_inputs(inputs);
    detail::check_outputs_free(options, {output}, inputs);

    // Started only after the checks, so a refused command never loads Qt's platform. It stands
    // before the services, hooks and source so that it is destroyed after them.
    GuiSession gui;
    HeadlessServices services(options, context.err, bar, context.settings_folder);
    detail::check_table_options(options, services, /*remember=*/false);
    PreviewRunHooks hooks(options, services, bar, context.cancel);
    hooks.set_selected_files(run_inputs.selected_files);
    // The source works with the services and hooks declared above it, and so must be declared
    // after them to be destroyed first; the on_pass callback relies on the same order, as it holds
    // hooks by reference.
    RunEntitySource source(registry, services, hooks, run_inputs);
    source.on_pass = [&hooks](EntitySource::Pass pass) {
      hooks.caption = pass == EntitySource::Pass::Extents ? "Measuring" : "Drawing";
    };

    RenderOptions render;
    render.background = *background;
    render.legend = preview.legend;
    render.layers = preview.layers;
    // The time covers all of render_picture, so reading the input is counted along with drawing;
    // the checks and the start of Qt are not.
    const auto start = std::chrono::steady_clock::now();
    const RenderResult result = render_picture(MapRenderer(render), source, output, *kind, *size);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.checks_passed) return detail::failed_checks(options, context, services.stop_message(), inputs.front());
    // --json is looked at first, so its summary is printed even together with --quiet.
    if (options.json)
      context.out << preview_json(run_inputs, output, from, *kind, *size, result, seconds) << '\n';
    else if (!options.quiet)
      context.out << preview_text(output, *size, result, seconds);
    context.out << std::flush;
    // A cancelled drawing has printed its summary as well, marked as cancelled, before this exit
    // code is returned.
    return result.cancelled ? exit_code::Cancelled : exit_code::Done;
  });
}

}  // namespace quillon::cli
