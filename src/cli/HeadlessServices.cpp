/*
 * Answers the questions a conversion would put in a window from the command-line options, or with
 * a default where they say nothing. Messages become lines on stderr, prompts are cancelled, and a
 * file dialog is accepted only if the options hold a path for its purpose. The text of the last
 * error is kept for the commands, which report it when a run's checks fail. Tables reported
 * missing are remembered as well, so that the hooks do not report them again. Field and layer
 * choices throw UsageError when a named field does not exist or a needed one was not given.
 */
#include "cli/HeadlessServices.h"

#include "cli/HeadlessScanWindow.h"
#include "cli/TerminalText.h"
#include "cli/UsageError.h"
#include "core/FieldSelection.h"
#include "core/LineEndCheck.h"
#include "core/TableLocation.h"
#include "formats/grd/GridWriter.h"
#include "tables/CodeTable.h"
#include "tables/StyleTable.h"
#include "util/Paths.h"

namespace quillon::cli {

namespace {

// A message of several lines, each after the first indented, each shown safely on a terminal.
std::string one_line(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  // The loop goes one past the end, so that the last piece is added by the same code as the
  // others. "a\r\nb" gives "a", a line break with two spaces, then "b"; an empty text gives one
  // empty piece.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    // Each piece is converted on its own, so the line breaks added below do not pass through
    // terminal_text.
    out += terminal_text(std::string_view(text).substr(start, i - start));
    if (i == text.size()) break;
    // A carriage return with its line feed is one break; taken as two, they would leave an empty
    // indented line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += "\n  ";
    start = i + 1;
  }
  return out;
}

// The outside tables: the option that names each and what is missing without it.
struct TableOption {
  const char* file_name;
  const char* option;
  const char* loss;
};
constexpr TableOption kTables[] = {
    {kCodeTableFileName, "--cdf-map", "codes have no descriptions"},
    {kStyleTableFileName, "--lngsl", "codes have no colours"},
};

const char* answer_text(MsgResult r) {
  switch (r) {
    case MsgResult::OK: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
  }
  return "";
}

// A box with only an OK button asks nothing, so its line carries no "[answered ...]".
bool has_choice(MsgButtons buttons) { return buttons != MsgButtons::OK; }

// The position of a field named on the command line: exactly, else ignoring case and surrounding
// spaces. Throws UsageError when there is none.
std::size_t field_index(const std::vector<std::string>& names, const std::string& wanted, const char* option) {
  // The exact pass covers the whole list before case is ignored. With fields "NAME" and "Name",
  // asking for "Name" gives 1 although "NAME" comes first, while "name" gives 0.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == wanted) return i;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (i_equals(trim_spaces(names[i]), trim_spaces(wanted))) return i;
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  throw UsageError(std::string(option) + ": the table has no field \"" + wanted + "\" (fields: " + list + ")");
}

std::string pick_field(const std::vector<std::string>& names, const std::string& wanted, const char* option) {
  // The result is the name as the table spells it, not as it was typed. An empty wish stays empty
  // instead of being looked up.
  return wanted.empty() ? std::string() : names[field_index(names, wanted, option)];
}

}  // namespace

HeadlessServices::HeadlessServices(const CliOptions& options, std::ostream& err, ProgressBar& bar,
                                   std::string settings_folder)
    : StoredSettingsServices(std::move(settings_folder)), m_options(options), m_err(err), m_bar(bar) {
  // The view is built over the base class's folder, and program_folder returns the view's path
  // from then on. Without a colour table it stays null and the base folder is used.
  if (!options.colour_table.empty())
    m_program_folder = std::make_unique<ProgramFolderView>(Services::program_folder(), options.colour_table);
}

HeadlessServices::~HeadlessServices() = default;

void HeadlessServices::note(const std::string& text) {
  if (m_options.quiet) return;
  // The bar shares this stream, so it is cleared before the text is written.
  m_bar.clear();
  m_err << "quillon-cli: " << text << '\n' << std::flush;
}

MsgResult HeadlessServices::message_box(const std::string& title, const std::string& text, MsgIcon icon,
                                       MsgButtons buttons) {
  // The base class supplies the default answer, which stands unless the text is the line-end
  // question below.
  MsgResult answer = Services::message_box(title, text, icon, buttons);
  // The table is given on the command line: the window's request for it says nothing here.
  if (title == kTableRequestTitle && !m_options.tr_table.empty()) return answer;
  // The question is recognised by its whole text, so whoever asks it must use
  // unix_line_ends_message unchanged.
  if (text == unix_line_ends_message()) {
    // Yes stands for overwriting and No for a copy, whose path file_dialog takes from the same
    // policy.
    switch (m_options.LineEnds().action) {
      case LineEndPolicy::Action::Overwrite: answer = MsgResult::Yes; break;
      case LineEndPolicy::Action::Copy: answer = MsgResult::No; break;
      case LineEndPolicy::Action::Never: answer = MsgResult::Cancel; break;
    }
  }
  std::string line = title.empty() ? one_line(text) : one_line(title) + ": " + one_line(text);
  if (has_choice(buttons)) line += std::string(" [answered ") + answer_text(answer) + "]";
  // Errors reach the user even with --quiet.
  if (icon == MsgIcon::Stop) {
    // The text is kept as it came, without title or indenting, for the JSON error object. A later
    // error replaces it.
    m_stop_message = text;
    m_bar.clear();
    m_err << "quillon-cli: " << line << '\n' << std::flush;
  } else {
    note(line);
  }
  return answer;
}

std::optional<std::string> HeadlessServices::prompt(const std::string& title, const std::string& text,
                                                    const std::string&) {
  // A table the search did not find: one line, once per run however often it is looked for.
  for (const TableOption& table : kTables) {
    // The prompt's title is the only sign of which table is wanted, so it is compared with the
    // title built for each known table.
    if (title != table_prompt_title(table.file_name)) continue;
    // insert tells whether the name is new, so only the first prompt for a table is noted. The
    // name is recorded even when --quiet silences the note, and table_missing relies on that.
    if (m_missing_tables.insert(table.file_name).second)
      note(std::string(table.file_name) + " not found: " + table.loss + "; give " + table.option);
    return std::nullopt;
  }
  note(one_line(title) + ": " + one_line(text) + " [cancelled]");
  return std::nullopt;
}

bool HeadlessServices::table_missing(const std::string& file_name) const {
  return m_missing_tables.count(file_name) > 0;
}

FileDialogResult HeadlessServices::file_dialog(const FileDialogRequest& request) {
  FileDialogResult result;
  std::string path;
  switch (request.purpose) {
    case FileDialogPurpose::LineEndsRepairCopy: path = m_options.LineEnds().copy_path; break;
    case FileDialogPurpose::TownshipRangeTable: path = m_options.tr_table; break;
    case FileDialogPurpose::Other: break;
  }
  if (!path.empty()) {
    result.accepted = true;
    result.paths.push_back(path);
    // No one is there to change the filter, so the requested one is handed back.
    result.filter_index = request.filter_index;
  } else {
    note(request.title + " [cancelled]");
  }
  return result;
}

std::unique_ptr<ScanWindow> HeadlessServices::show_scan_window(ScanKind kind) {
  // Null means there is no window to show, and the caller has to allow for it. A window that is
  // made clears the bar when it is destroyed, which ends its line with the scan.
  if (!m_bar.enabled()) return nullptr;
  return std::make_unique<HeadlessScanWindow>(m_bar, kind == ScanKind::Layers ? "Scanning" : "Loading");
}

bool HeadlessServices::offer_line_end_repair() const {
  return m_options.LineEnds().action != LineEndPolicy::Action::Never;
}

std::string HeadlessServices::program_folder() const {
  return m_program_folder ? m_program_folder->path() : Services::program_folder();
}

PointEntities HeadlessServices::ask_point_entities() {
  // Only "ignore" leaves the points out; any other text, and so an option not given, writes them.
  return m_options.points == "ignore" ? PointEntities::Ignore : PointEntities::WriteToPts;
}

int HeadlessServices::ask_shape_type() {
  if (m_options.shape_type == "point") return shape_choice::Points;
  if (m_options.shape_type == "both") return shape_choice::Both;
  // Any text other than "point" or "both" ends up here, which makes polylines the default.
  return shape_choice::Polyline;
}

void HeadlessServices::choose_attribute_fields(FieldSelection& selection) {
  const std::vector<std::string>& names = selection.field_names();
  // A field named in the options comes first, then one the selection already holds, then the first
  // field. If the table has no fields and none was named, the index is left as it is.
  if (!m_options.layer_field.empty())
    selection.set_layer_index(static_cast<int>(field_index(names, m_options.layer_field, "--layer-field")));
  else if (selection.layer_index() < 0 && !names.empty())
    selection.set_layer_index(0);
  // The layer field belongs to the first stage and the text field to the second. A selection
  // already in its second stage must not be moved on before the text index is set.
  if (!selection.second_stage()) selection.advance();
  // The text choices are the field names, then "(None)".
  const std::size_t text = m_options.text_field == "none" ? names.size()
                                                          : field_index(names, m_options.text_field, "--text-field");
  // With the fields ID, NAME and CODE, "none" gives 3, the entry after the last field, and NAME
  // gives 1.
  selection.set_text_index(static_cast<int>(text));
  selection.advance();
}

TownshipRangeFields HeadlessServices::choose_township_range_fields(const std::vector<std::string>& field_names) {
  // A grid line without its township, range or section names no cell: all three are needed.
  std::string missing;
  // The missing options are gathered before anything is thrown, so that one message names them
  // together, such as "--township, --section".
  for (const auto& [option, value] : {std::pair{"--township", &m_options.township}, std::pair{"--range", &m_options.range},
                                      std::pair{"--section", &m_options.section}})
    if (value->empty()) missing += (missing.empty() ? "" : ", ") + std::string(option);
  if (!missing.empty()) {
    std::string list;
    for (const auto& n : field_names) list += (list.empty() ? "" : ", ") + n;
    throw UsageError("grid output needs " + missing + " (the fields of " + m_options.tr_table + ": " + list + ")",
                     m_options.tr_table);
  }
  TownshipRangeFields fields;
  // None of the three wishes is empty at this point, so each is looked up, and a name the table
  // lacks throws with its own option named.
  fields.township = pick_field(field_names, m_options.township, "--township");
  fields.range = pick_field(field_names, m_options.range, "--range");
  fields.section = pick_field(field_names, m_options.section, "--section");
  return fields;
}

GisOutputChoice HeadlessServices::ask_gis_output() {
  GisOutputChoice choice;
  // Any other text leaves the layout as GisOutputChoice sets it.
  if (m_options.ogr_layout == "per-layer") choice.layout = GisLayerLayout::PerLayer;
  if (m_options.ogr_layout == "single") choice.layout = GisLayerLayout::Single;
  choice.curves = m_options.curves;
  return choice;
}

std::vector<std::string> HeadlessServices::choose_gis_layers(const std::vector<std::string>& available) {
  // Without a list in the options, all available layers are taken; otherwise the option's list is
  // returned in its own order.
  return m_options.ogr_layers.empty() ? available : m_options.ogr_layers;
}

}  // namespace quillon::cli
