/*
 * Runs the main window: the user picks formats and files, and Apply gathers them into a RunInputs
 * for a ConversionRun, which gets this window to call back. The fields are filled by typing,
 * browse dialogs, dropped files or stored settings, and a format left open is taken from the
 * path's extension at Apply. m_busy marks a run in progress and holds off a second run, drops and
 * a plain close. Several Shapefiles are kept in m_selected_files as a folder followed by names,
 * and new_field_selection() builds fresh steps when that list is replaced.
 */
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ConversionRun.h"
#include "ui/CoordinateSystemFields.h"
#include "ui/FileChoice.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressDialog.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"
#include "util/Error.h"
#include "util/Paths.h"

// The icon lives in the static library's resources, which the linker keeps only when asked for.
static void init_resources() { Q_INIT_RESOURCE(quillon); }

namespace quillon {

namespace {

constexpr const char* kApp = "Quillon";
constexpr const char* kTitle = "Quillon File Conversion";

// Hands back the widget with its own type, so it can be created, named and assigned in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Widgets that share a place keep their room when hidden, so the window never changes shape.
void keep_place(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

QLabel* caption(const char* text, QWidget* buddy, const char* name, QWidget* parent) {
  auto* label = named(new QLabel(text, parent), name);
  label->setBuddy(buddy);
  return label;
}

// Formats are compared by address, so the list and the argument must point to the same objects. A
// format not in the list gives -1, which a combo box takes as no choice.
int index_of(const std::vector<const FormatInfo*>& formats, const FormatInfo* format) {
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i] == format) return static_cast<int>(i);
  return -1;
}

// The index is good for the list because the box was filled from it in the same order. A box
// without a choice gives nullptr.
const FormatInfo* chosen(const std::vector<const FormatInfo*>& formats, const QComboBox* box) {
  const int index = box->currentIndex();
  return index >= 0 ? formats[static_cast<std::size_t>(index)] : nullptr;
}

// The format of an answered file dialog's filter entry; nullptr for "All Files".
const FormatInfo* filter_format(const std::vector<const FormatInfo*>& formats, int filter_index) {
  // Filter entries count from 1: with three formats, entry 2 is formats[1], and entry 4 is the one
  // for all files.
  return filter_index >= 1 && filter_index <= static_cast<int>(formats.size())
             ? formats[static_cast<std::size_t>(filter_index - 1)]
             : nullptr;
}

std::vector<std::string> list_texts(const std::vector<const FormatInfo*>& formats) {
  std::vector<std::string> texts;
  for (const FormatInfo* f : formats) texts.push_back(f->list_text);
  return texts;
}

// What the user can do about an error, by its kind.
std::string what_to_do(int number) {
  switch (number) {
    case err::FileNotFound:
    case err::FileAccess:
      return "Check that the file is there and that you may read it (or write its folder), then press Apply again.";
    case err::FileAlreadyExists: return "Choose another name, or move the file away, then press Apply again.";
    case err::FileNameNotEntered:
    case err::NoFormatHandler: return "Choose the formats and the files, then press Apply again.";
    case err::UserInterrupt: return "Press Apply again and answer the question.";
    // Zero stands for an exception that carries no error number; apply_clicked() passes it for
    // those.
    case 0: return "Press Apply again; if it happens again, the file may be damaged.";
    default: return "The file may be damaged or not of the chosen input format: check both, then press Apply again.";
  }
}

bool all_shapefiles(const std::vector<std::string>& paths) {
  for (const auto& p : paths)
    if (!i_equals(extension_of(p), ".shp")) return false;
  // An empty list is no selection of Shapefiles, although the loop finds nothing against it.
  return !paths.empty();
}

}  // namespace

MainWindow::MainWindow(const FormatRegistry& formats, QtServices& services, QWidget* parent)
    : QDialog(parent), m_formats(formats), m_services(services) {
  // Registers the resources before the icon paths are used. The helper stands outside the
  // namespace because Q_INIT_RESOURCE does not work inside one.
  init_resources();
  setObjectName("MainWindow");
  setWindowTitle(kTitle);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(QIcon(":/quillon/quillon.png"));
  setAcceptDrops(true);
  // The order counts: make_layout() places the widgets and the menu bar made before it, and the
  // lists must be filled before restore_choices() can select in them. The signals are connected
  // after the filling, which changes the index by itself, and before the restoring, so a stored
  // format of several files also switches the fields shown.
  make_widgets();
  make_menu();
  make_layout();
  fill_format_lists();
  connect_signals();
  m_services.set_owner(this);
  restore_choices();
}

MainWindow::~MainWindow() {
  // The window withdraws itself only if it is still the owner, so an owner set later is left in
  // place.
  if (m_services.owner() == this) m_services.set_owner(nullptr);
}

void MainWindow::make_widgets() {
  static_labels[0] = named(new QLabel(kApp, this), "Static0");
  QFont title = static_labels[0]->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.8);
  static_labels[0]->setFont(title);
  icon_label = named(new QLabel(this), "Icon");
  icon_label->setPixmap(QIcon(":/quillon/quillon.png").pixmap(40, 40));

  input_group = named(new QGroupBox("Input Parameters", this), "format");
  input_format = named(new QComboBox(input_group), "input_format");
  static_labels[1] = caption("&Input format:", input_format, "Static1", input_group);
  input_file = named(new QLineEdit(input_group), "input_file");
  static_labels[3] = caption("Input &file:", input_file, "Static3", input_group);
  browse_input_button = named(new QPushButton("&Browse...", input_group), "browse_input_button");
  choose_files_button = named(new QPushButton("&Browse...", input_group), "forFiles");
  selected_label = named(new QLabel(input_group), "lblSelected");
  // A long list of names is cut at the field's edge, never widening the window; all are in the tip.
  selected_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  selected_label->setTextFormat(Qt::PlainText);
  preview_button = named(new QPushButton("&Preview", input_group), "preview_button");
  preview_button->setToolTip("Show the input's map");

  output_group = named(new QGroupBox("Output Parameters", this), "fIO");
  output_format = named(new QComboBox(output_group), "output_format");
  static_labels[2] = caption("&Output format:", output_format, "Static2", output_group);
  output_file = named(new QLineEdit(output_group), "output_file");
  static_labels[4] = caption("Ou&tput file:", output_file, "Static4", output_group);
  browse_output_button = named(new QPushButton("Bro&wse...", output_group), "browse_output_button");

  apply_button = named(new QPushButton("&Apply", this), "apply_button");
  cancel_button = named(new QPushButton("&Cancel", this), "cancel_button");
  separator_line = named(new QFrame(this), "Line");
  separator_line->setFrameShape(QFrame::HLine);
  separator_line->setFrameShadow(QFrame::Sunken);

  // Enter presses the button that has the focus, and Apply from anywhere else; Esc is Cancel.
  apply_button->setDefault(true);

  for (QWidget* w : std::initializer_list<QWidget*>{static_labels[3], input_file, browse_input_button,
                                                    choose_files_button, selected_label})
    keep_place(w);
  // The window starts out for a single file. input_format_changed() brings in the button, and
  // take_shapefiles() the label once there are names to show.
  choose_files_button->hide();
  selected_label->hide();
  for (QComboBox* box : {input_format, output_format}) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The path fields stretch with the window; this is the narrowest they get.
  input_file->setMinimumWidth(input_file->fontMetrics().averageCharWidth() * 34);
  output_file->setMinimumWidth(output_file->fontMetrics().averageCharWidth() * 34);
}

void MainWindow::make_menu() {
  menu_bar = named(new QMenuBar(this), "menu_bar");
  QMenu* help = menu_bar->addMenu("&Help");
  help->setObjectName("help_menu");
  QAction* about = help->addAction("&About Quillon");
  about->setObjectName("about_action");
  connect(about, &QAction::triggered, this, &MainWindow::show_about);
}

void MainWindow::make_layout() {
  auto* input = new QGridLayout(input_group);
  input->addWidget(static_labels[1], 0, 0);
  input->addWidget(input_format, 0, 1, 1, 2);
  input->addWidget(static_labels[3], 1, 0);
  input->addWidget(input_file, 1, 1);
  // input_file and selected_label share this cell, as the two Browse buttons share the next one;
  // the input format decides which of them has the place.
  input->addWidget(selected_label, 1, 1);
  input->addWidget(browse_input_button, 1, 2);
  input->addWidget(choose_files_button, 1, 2);
  input->addWidget(preview_button, 1, 3);
  input->setColumnStretch(1, 1);
  auto* output = new QGridLayout(output_group);
  output->addWidget(static_labels[2], 0, 0);
  output->addWidget(output_format, 0, 1, 1, 2);
  output->addWidget(static_labels[4], 1, 0);
  output->addWidget(output_file, 1, 1);
  output->addWidget(browse_output_button, 1, 2);
  output->setColumnStretch(1, 1);
  // Both frames give their first column the same width, so the fields line up.
  int caption_width = 0;
  // Label 0 is the title in the heading, so the captions start at 1.
  for (std::size_t i = 1; i <= 4; ++i) caption_width = std::max(caption_width, static_labels[i]->sizeHint().width());
  input->setColumnMinimumWidth(0, caption_width);
  output->setColumnMinimumWidth(0, caption_width);
  // The output frame keeps the room of the input's Preview button and the gap before it (an empty
  // column has none), so the path fields end alike.
  output->setColumnMinimumWidth(3, preview_button->sizeHint().width() + std::max(0, input->horizontalSpacing()));

  auto* heading = new QHBoxLayout;
  heading->addWidget(icon_label);
  heading->addWidget(static_labels[0]);
  heading->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_button);
  buttons->addStretch();
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu_bar);
  layout->addLayout(heading);
  layout->addWidget(input_group);
  layout->addWidget(output_group);
  // Made here and not in make_widgets(), so coordinate_fields must not be used before the layout
  // exists.
  coordinate_fields = new CoordinateSystemFields(m_services, this);
  layout->addWidget(coordinate_fields);
  layout->addStretch();
  layout->addWidget(separator_line);
  layout->addLayout(buttons);
  // Taken last, when all parts are in the layout and count towards the size.
  setMinimumSize(minimumSizeHint());
}

void MainWindow::fill_format_lists() {
  // The two lists and the items of the boxes run in parallel: an index in one is an index in the
  // other. chosen(), index_of() and the filter indexes of the browse dialogs depend on it, so
  // nothing may be sorted or left out on one side alone.
  m_input_formats = m_formats.window_inputs();
  m_output_formats = m_formats.window_outputs();
  for (const FormatInfo* f : m_input_formats) input_format->addItem(display_text(f->list_text));
  for (const FormatInfo* f : m_output_formats) output_format->addItem(display_text(f->list_text));
  // Filling a box selects its first item, so the choice is taken back here. An index below zero is
  // what tells run_inputs() to go by the extension.
  input_format->setCurrentIndex(-1);
  output_format->setCurrentIndex(-1);
  // Builds the first set of steps, so m_multiple is there before a run can call for it.
  new_field_selection();
}

void MainWindow::connect_signals() {
  connect(input_format, &QComboBox::currentIndexChanged, this, &MainWindow::input_format_changed);
  connect(output_format, &QComboBox::currentIndexChanged, this, &MainWindow::output_format_changed);
  connect(browse_input_button, &QPushButton::clicked, this, &MainWindow::browse_input_clicked);
  connect(browse_output_button, &QPushButton::clicked, this, &MainWindow::browse_output_clicked);
  connect(choose_files_button, &QPushButton::clicked, this, &MainWindow::choose_files_clicked);
  connect(apply_button, &QPushButton::clicked, this, &MainWindow::apply_clicked);
  // Cancel goes through closeEvent() like the close box, so the window's place is saved and a run
  // in progress is asked about.
  connect(cancel_button, &QPushButton::clicked, this, &QWidget::close);
  connect(preview_button, &QPushButton::clicked, this, [this] { open_preview(false); });
  for (QLineEdit* field : {input_file, output_file})
    connect(field, &QLineEdit::textChanged, field, [field](const QString& text) { field->setToolTip(text); });
}

void MainWindow::restore_choices() {
  const std::string geometry = m_services.get_setting(kApp, kWindowSection, "Geometry");
  // saveGeometry() gives binary data while a setting is text, so closeEvent() stores it as Base64
  // and it is decoded here.
  if (!geometry.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
  auto restore_format = [this](QComboBox* box, const std::vector<const FormatInfo*>& formats, const char* key) {
    const FormatInfo* format = m_formats.find(m_services.get_setting(kApp, kWindowSection, key));
    // A format the registry knows but this list does not offer gives -1, and the box stays without
    // a choice.
    if (format) box->setCurrentIndex(index_of(formats, format));
  };
  restore_format(input_format, m_input_formats, "InputFormat");
  restore_format(output_format, m_output_formats, "OutputFormat");
}

void MainWindow::remember_choices() {
  // The short name is stored and not the index, so a change in the order of the list does not turn
  // the choice into another format.
  if (const FormatInfo* format = chosen_input()) m_services.save_setting(kApp, kWindowSection, "InputFormat", format->short_name);
  if (const FormatInfo* format = chosen_output())
    m_services.save_setting(kApp, kWindowSection, "OutputFormat", format->short_name);
  const std::string in = path_bytes(input_file->text()), out = path_bytes(output_file->text());
  // A bare file name has no folder to remember, and the folder stored earlier stays.
  if (!folder_part(in).empty()) m_services.save_setting(kApp, kWindowSection, "InputFolder", folder_part(in));
  if (!folder_part(out).empty()) m_services.save_setting(kApp, kWindowSection, "OutputFolder", folder_part(out));
}

void MainWindow::new_field_selection() {
  // The old steps were built on the old FieldSelection, so they go before it is replaced; the
  // other way round they could refer to an object already destroyed.
  m_multiple.reset();
  m_field_selection = std::make_unique<FieldSelection>();
  m_multiple = std::make_unique<MultipleShapefileSteps>(*m_field_selection, m_services);
  // One path alone is not a folder with names. A real multiple selection has at least three
  // entries: the folder and two names.
  if (m_selected_files.size() > 1) m_multiple->set_selected_files(m_selected_files);
}

const FormatInfo* MainWindow::chosen_input() const { return chosen(m_input_formats, input_format); }

const FormatInfo* MainWindow::chosen_output() const { return chosen(m_output_formats, output_format); }

int MainWindow::input_index_for(const std::string& path) const {
  // The window's list, not the registry's readers: the list is what the user chooses from.
  const std::string extension = extension_of(path);
  if (extension.empty()) return -1;
  for (std::size_t i = 0; i < m_input_formats.size(); ++i) {
    const FormatInfo* format = m_input_formats[i];
    // Formats that read several files are passed over, since there is one path here. When formats
    // share an extension, the first in the list wins.
    if (!format->multiple_input && format->has_extension(extension)) return static_cast<int>(i);
  }
  return -1;
}

int MainWindow::output_index_for(const std::string& path) const {
  const std::string extension = extension_of(path);
  if (extension.empty()) return -1;
  for (std::size_t i = 0; i < m_output_formats.size(); ++i)
    if (m_output_formats[i]->has_extension(extension)) return static_cast<int>(i);
  return -1;
}

bool MainWindow::multiple_mode() const {
  const FormatInfo* format = chosen_input();
  return format && format->multiple_input;
}

// Also called directly by take_shapefiles() and take_input_files(): the box sends no signal when
// its index stays the same, and the fields might still need switching.
void MainWindow::input_format_changed() {
  if (multiple_mode()) {
    static_labels[3]->hide();
    input_file->hide();
    browse_input_button->hide();
    choose_files_button->show();
  } else {
    static_labels[3]->show();
    input_file->show();
    browse_input_button->show();
    selected_label->hide();
    choose_files_button->hide();
  }
}

void MainWindow::output_format_changed() {
  // The path follows the format, so a conversion to CDF never writes CDF text into "field.dxf".
  const FormatInfo* format = chosen_output();
  const std::string path = path_bytes(output_file->text());
  // A blank field is left alone; otherwise choosing a format would put a bare extension into it.
  if (!format || trim_spaces(path).empty()) return;
  const std::string extension = list_item_extension(format->list_text);
  if (extension.empty() || i_equals(extension_of(path), extension)) return;
  // With "*.cdf" as the pattern of the chosen item, "maps/field.dxf" becomes "maps/field.cdf". The
  // line is not reached when the extension already fits or the item has none.
  output_file->setText(path_text(strip_extension(path) + extension));
}

void MainWindow::browse_input_clicked() {
  const int selected = input_format->currentIndex();
  const FormatInfo* selected_format = chosen_input();
  const std::string selected_item = selected_format ? selected_format->list_text : std::string();
  FileDialogRequest request;
  request.multiple = true;  // several Shapefiles make a multiple selection
  request.title = "Choose the input file";
  request.filter = browse_filter(list_texts(m_input_formats));
  // The entry for all files follows the formats: with five formats and none chosen the index is 6.
  request.filter_index = selected >= 0 ? selected + 1 : static_cast<int>(m_input_formats.size()) + 1;
  request.suggested_name =
      suggested_name(path_bytes(input_file->text()), path_bytes(output_file->text()), selected_item);
  request.initial_dir = m_services.get_setting(kApp, kWindowSection, "InputFolder");
  const FileDialogResult answer = m_services.file_dialog(request);
  if (!answer.accepted || answer.paths.empty()) return;

  const FormatInfo* answer_format = filter_format(m_input_formats, answer.filter_index);
  // One path chosen under the entry for several files also goes to take_shapefiles(), which tells
  // one file from several.
  if (answer.paths.size() > 1 || (answer_format && answer_format->multiple_input)) {
    if (!all_shapefiles(answer.paths)) {
      m_services.message_box(kTitle, "Only Shapefiles can be read several at a time: choose one file, or Shapefiles only.",
                             MsgIcon::Exclamation, MsgButtons::OK);
      return;
    }
    take_shapefiles(answer.paths);
    return;
  }
  input_file->setText(path_text(answer.path()));
  // Under the entry for all files there is no answer format, and the one chosen before stays.
  if (answer_format) input_format->setCurrentIndex(answer.filter_index - 1);
}

void MainWindow::browse_output_clicked() {
  const int selected = output_format->currentIndex();
  const FormatInfo* selected_format = chosen_output();
  const std::string selected_item = selected_format ? selected_format->list_text : std::string();
  FileDialogRequest request;
  request.save = true;
  request.title = "Choose the output file";
  request.filter = browse_filter(list_texts(m_output_formats));
  request.filter_index = selected >= 0 ? selected + 1 : static_cast<int>(m_output_formats.size()) + 1;
  request.suggested_name =
      suggested_name(path_bytes(output_file->text()), path_bytes(input_file->text()), selected_item);
  request.initial_dir = m_services.get_setting(kApp, kWindowSection, "OutputFolder");
  const FileDialogResult answer = m_services.file_dialog(request);
  if (!answer.accepted || answer.paths.empty()) return;

  std::string path = answer.path();
  const FormatInfo* answer_format = filter_format(m_output_formats, answer.filter_index);
  // The dialog asked before replacing the path it returned; a name typed without extension gets
  // the chosen format's, and that file was not asked about.
  m_confirmed_output = path;
  // Typing "field" under a "*.cdf" entry notes "field" as confirmed but fills in "field.cdf". The
  // two differ, so confirm_replace() still asks if that file exists.
  if (answer_format && extension_of(path).empty()) path += list_item_extension(answer_format->list_text);
  {
    const QSignalBlocker quiet(output_format);  // the path already has the extension it should
    if (answer_format) output_format->setCurrentIndex(answer.filter_index - 1);
  }
  output_file->setText(path_text(path));
}

void MainWindow::choose_files_clicked() {
  FileDialogRequest request;
  request.multiple = true;
  request.title = "Select Shape File Directory...";
  request.filter = "ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)...|*.*";
  request.filter_index = 1;
  // The first entry is the folder after a multiple selection, or the whole path when a single file
  // was taken.
  if (!m_selected_files.empty()) request.suggested_name = m_selected_files.front();
  else request.initial_dir = m_services.get_setting(kApp, kWindowSection, "InputFolder");
  const FileDialogResult answer = m_services.file_dialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  take_shapefiles(answer.paths);
}

void MainWindow::take_shapefiles(const std::vector<std::string>& paths) {
  // A single path comes back alone, several as the folder and the names, so a size of 1 below
  // means one file.
  m_selected_files = selected_files_from_paths(paths);
  if (m_selected_files.size() == 1) {
    // One file is read by the format that reads one file of the kind.
    const FormatInfo* multiple = m_formats.multiple_input_format();
    // If no such format is found, the index is -1 and the box is cleared; the extension then names
    // the format at Apply.
    input_format->setCurrentIndex(index_of(m_input_formats, multiple ? m_formats.single_input_for(*multiple) : nullptr));
    input_file->setText(path_text(m_selected_files.front()));
    input_format_changed();
  } else {
    input_format->setCurrentIndex(index_of(m_input_formats, m_formats.multiple_input_format()));
    // The hidden field gets the whole path of the first file: "maps" and "north.shp" are joined
    // into one. Apply, the preview and the remembered folder all read their input path from this
    // field.
    input_file->setText(path_text(add_backslash(m_selected_files[0]) + m_selected_files[1]));
    selected_label->setText(display_text(selected_files_caption(m_selected_files)));
    QStringList names;
    for (std::size_t i = 1; i < m_selected_files.size(); ++i) names << display_text(m_selected_files[i]);
    selected_label->setToolTip(names.join('\n'));
    selected_label->show();
  }
  // Comes last because it hands the new m_selected_files to the steps. It also drops the field
  // choices made for the earlier files.
  new_field_selection();
}

void MainWindow::take_input_files(const std::vector<std::string>& paths) {
  // The guard stands here too, so it covers callers that have not passed through dragEnterEvent().
  if (paths.empty() || m_busy) return;
  if (paths.size() > 1 && all_shapefiles(paths)) {
    take_shapefiles(paths);
    return;
  }
  // Several files that are not all Shapefiles are not refused: the first is taken and the others
  // are left out.
  const std::string& path = paths.front();
  // An unknown extension leaves the chosen format as it is, and the path is filled in all the
  // same.
  if (const int index = input_index_for(path); index >= 0) input_format->setCurrentIndex(index);
  input_format_changed();
  input_file->setText(path_text(path));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // One local file among the dragged items is enough to accept the drag; dropEvent() leaves out
  // what is not local.
  if (!m_busy && event->mimeData()->hasUrls())
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(path_bytes(url.toLocalFile()));
  take_input_files(paths);
  event->acceptProposedAction();
}

RunInputs MainWindow::run_inputs() {
  RunInputs inputs;
  inputs.input_path = path_bytes(input_file->text());
  inputs.output_path = path_bytes(output_file->text());
  // As on the command line, a format not chosen is the one the file's extension names; it is
  // shown chosen, so the user sees what was read.
  if (input_format->currentIndex() < 0) input_format->setCurrentIndex(input_index_for(inputs.input_path));
  if (output_format->currentIndex() < 0) {
    // Without the blocker output_format_changed() could rewrite the extension in the field, when
    // the format knows several and its list item names another. The field would then differ from
    // the output path already read above.
    const QSignalBlocker quiet(output_format);
    output_format->setCurrentIndex(output_index_for(inputs.output_path));
  }
  // Read after the two guesses. A format is still null here when the extension names none, which
  // ready_to_run() reports.
  inputs.input_format = chosen_input();
  inputs.output_format = chosen_output();
  inputs.selected_files = m_selected_files;
  inputs.systems = coordinate_fields->choice();
  return inputs;
}

bool MainWindow::ready_to_run(const RunInputs& inputs) {
  // Returns false, so a refusal is shown and returned in one statement.
  auto tell = [this](const std::string& text) {
    m_services.message_box("Error", text, MsgIcon::Stop, MsgButtons::OK);
    return false;
  };
  if (multiple_mode()) {
    if (m_selected_files.size() < 2) return tell("Choose the Shapefiles first: press Browse... beside the input format.");
    return true;
  }
  // An empty or missing path is for the run's own checks to report.
  if (!inputs.input_format && file_exists(inputs.input_path))
    return tell("Choose the input format: the extension of " + file_name_part(inputs.input_path) +
                " does not name one.");
  if (!inputs.output_format && !inputs.output_path.empty() && file_exists(inputs.input_path))
    return tell("Choose the output format: the extension of " + file_name_part(inputs.output_path) +
                " does not name one.");
  return true;
}

bool MainWindow::confirm_replace(const RunInputs& inputs) {
  const FormatInfo* format = inputs.output_format;
  // Without a writer the output files cannot be named, and without a path there is nothing to
  // name, so no question is asked.
  if (!format || !format->make_writer || inputs.output_path.empty()) return true;
  // Writing over the input is refused by the run itself.
  if (inputs.output_path == inputs.input_path || same_existing_file(inputs.output_path, inputs.input_path)) return true;
  // The save dialog asked about this path already.
  if (inputs.output_path == m_confirmed_output) return true;
  std::vector<std::string> existing;
  // One output path can stand for several files, so a writer is made just to list them. The
  // question then names those that already exist.
  for (const std::string& file : format->make_writer(m_services)->output_files(inputs.output_path))
    if (file_exists(file)) existing.push_back(file_name_part(file));
  if (existing.empty()) return true;
  std::string names;
  for (const auto& name : existing) names += (names.empty() ? "" : ", ") + name;
  const std::string text = (existing.size() == 1 ? names + " already exists." : names + " already exist.") +
                           "\n\nReplace " + (existing.size() == 1 ? "it" : "them") + " with the conversion?";
  // Any answer other than Yes ends Apply before the run starts.
  return m_services.question("Replace?", text, MsgIcon::Exclamation, MsgButtons::YesNo, MsgResult::No) ==
         MsgResult::Yes;
}

void MainWindow::apply_clicked() {
  if (m_busy) return;
  const RunInputs inputs = run_inputs();
  if (!ready_to_run(inputs) || !confirm_replace(inputs)) return;
  // Stored after the checks have passed but before the run, so the choices are remembered even
  // when the conversion fails.
  remember_choices();
  coordinate_fields->remember();
  // A stop left over from an earlier run would otherwise stop this one as soon as
  // create_progress_window() sees the flag.
  m_stop_requested = false;
  try {
    ConversionRun(m_services, *this).run(inputs);
  } catch (const QuillonError& e) {
    // The controls are enabled again before the message appears, so the window is ready for
    // another try once it is closed.
    main_window_idle();
    show_run_error(e.number(), e.source(), e.description(), e.where().file, e.where().line, e.where().record,
                   e.where().offset);
  } catch (const std::exception& e) {
    main_window_idle();
    // The 0 selects the advice for errors without a number and leaves out the details, and the
    // empty file name leaves out the place.
    show_run_error(0, {}, e.what(), {}, 0, -1, -1);
  }
  // During the run closeEvent() could only note the wish to close; it is carried out here.
  if (m_close_after_run) close();
}

void MainWindow::show_run_error(int number, const std::string& source, const std::string& description,
                                const std::string& file, std::int64_t line, std::int64_t record, std::int64_t offset) {
  // What went wrong and what to do first; the number is for whoever looks after the program.
  std::string text = description;
  if (!text.empty() && text.back() != '.') text += '.';
  if (!file.empty()) {
    text += "\n\nFile: " + file;
    // Lines and records are shown from 1 up, so 0 means not known, while a byte offset of 0 is a
    // real place and only a negative one is left out.
    if (line > 0) text += ", line " + std::to_string(line);
    if (record > 0) text += ", record " + std::to_string(record);
    if (offset >= 0) text += ", byte " + std::to_string(offset);
  }
  text += "\n\n" + what_to_do(number);
  if (number) text += "\n\nDetails: error " + std::to_string(number) + (source.empty() ? "" : " (" + source + ")");
  m_services.message_box("Error", text, MsgIcon::Stop, MsgButtons::OK);
}

void MainWindow::show_about() {
  m_services.message_box("About Quillon",
                         std::string("Quillon ") + QUILLON_VERSION +
                             "\n\nConverts map drawings between exploration file formats: ESRI Shapefile, AutoCAD "
                             "DXF, Landmark ASCII, Geographix CDF and WinPICS map overlays.",
                         MsgIcon::Information, MsgButtons::OK);
}

// main_window_busy() and main_window_idle() both go through this list, so a control added here is
// disabled for the run and enabled again after it.
std::vector<QWidget*> MainWindow::controls() const {
  return {static_labels[0], static_labels[1], static_labels[2], static_labels[3], static_labels[4], icon_label,
          menu_bar, input_group, input_format, input_file, browse_input_button, choose_files_button, selected_label,
          preview_button, output_group, output_format, output_file, browse_output_button, coordinate_fields,
          apply_button, cancel_button};
}

void MainWindow::main_window_busy() {
  m_busy = true;
  // Noted before the loop, because a widget loses the focus when it is disabled.
  m_focus_before_run = focusWidget();
  // The controls are disabled one by one and not the window itself, so its close box still works
  // and closeEvent() can offer to stop the run.
  for (QWidget* w : controls()) w->setEnabled(false);
  setCursor(Qt::WaitCursor);
}

void MainWindow::main_window_idle() {
  // This comes before the focus is given back below, as a disabled widget cannot take it.
  for (QWidget* w : controls()) w->setEnabled(true);
  unsetCursor();
  m_busy = false;
  // A run that found no code table forgets it: the next one looks again.
  if (m_code_table_missing) {
    m_code_tables.reset();
    m_code_table_missing = false;
  }
  // Back where the user was: the field where Enter was pressed, or the button.
  if (m_focus_before_run && m_focus_before_run->isVisible()) m_focus_before_run->setFocus();
  else apply_button->setFocus();
}

void MainWindow::set_input_path(const std::string& path) { input_file->setText(path_text(path)); }

std::unique_ptr<ProgressWindow> MainWindow::create_progress_window() {
  auto progress = std::make_unique<ProgressDialog>(m_services, this);
  // The caller owns the dialog through the pointer returned; m_progress merely lets closeEvent()
  // reach it.
  m_progress = progress.get();
  progress->offer_result([this] { open_preview(true); });
  // A stop asked for before this dialog existed was kept in m_stop_requested and is passed on now.
  if (m_stop_requested) progress->stop();
  return progress;
}

void MainWindow::open_preview(bool output) {
  PreviewRequest request;
  request.program_folder = m_services.program_folder();
  request.inputs.input_path = path_bytes((output ? output_file : input_file)->text());
  const FormatInfo* picked = output ? chosen_output() : chosen_input();
  // Without a picked format the extension of the path decides, as it does at Apply.
  const FormatInfo* format = picked ? picked : m_formats.by_path_extension(request.inputs.input_path, false);
  // The selected files belong to the input, so a preview of the output is given its one path
  // alone.
  if (!output && format && format->multiple_input) request.inputs.selected_files = m_selected_files;
  if (request.inputs.input_path.empty() || !file_exists(request.inputs.input_path)) {
    m_services.message_box("Preview", kNoInputMessage, MsgIcon::Stop, MsgButtons::OK);
    return;
  }
  // The preview reads the file, so a format without a reader has none.
  if (!format || !format->make_reader) {
    m_services.message_box("Preview", "There is no preview for this format", MsgIcon::Exclamation, MsgButtons::OK);
    return;
  }
  request.inputs.input_format = format;
  auto* window = new PreviewWindow(m_formats, std::move(request), this);
  // show() returns at once and the preview stays open beside this window, so it deletes itself
  // when closed. As a child of this window it goes with it at the latest.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void MainWindow::match_layers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) {
  CodeTable& table = code_tables().entity_codes();
  if (!table.is_open()) {
    // Without the table there is nothing to match to; a dialog of empty lists would only store
    // empty matches over the remembered ones.
    m_code_table_missing = true;
    m_services.message_box("Layer Name Matching",
                           std::string(kCodeTableFileName) +
                               " was not found, so the layers cannot be matched to entity codes: the output gets no "
                               "codes. To match them, give its location when asked on the next Apply.",
                           MsgIcon::Information, MsgButtons::OK);
    // A plain return and no exception, so the conversion goes on without codes.
    return;
  }
  LayerMatchingDialog dialog(m_services, this);
  if (!dialog.create(layers, codes, heading, app, table)) return;
  const int result = m_services.exec_dialog(dialog);
  // Comes before the result is looked at, so an error kept while the dialog was open is reported
  // even if the user then cancelled.
  dialog.rethrow_error();
  // The function returns nothing, so an exception is what tells the run that the user cancelled.
  if (result != QDialog::Accepted) throw RunCancelled();
}

// The tables are made on first use, and again after main_window_idle() has dropped them. The class
// name is qualified because the member function CodeTables() hides it inside this class.
quillon::CodeTables& MainWindow::code_tables() {
  if (!m_code_tables) m_code_tables = std::make_unique<quillon::CodeTables>(m_services);
  return *m_code_tables;
}

CodeAssignment* MainWindow::CodeTables() { return &code_tables(); }

// This call and the two after it go to the steps new_field_selection() built last, so m_multiple
// must not be replaced while a run is using it.
void MainWindow::multiple_prepare(Reader& reader) { m_multiple->prepare(reader); }

void MainWindow::multiple_start_file(Reader& reader) { m_multiple->start_file(reader); }

bool MainWindow::multiple_advance(Reader& reader, int file_index, std::string& input_path) {
  return m_multiple->advance(reader, file_index, input_path);
}

// The arrow calls the FieldSelection's own reset(). The object itself has to stay, because
// m_multiple was built on it.
void MainWindow::close_field_dialog() { m_field_selection->reset(); }

// QDialog answers Esc with reject(), which would hide the window without a close event. Going
// through close() saves the geometry, and during a run Esc does nothing.
void MainWindow::reject() {
  if (!m_busy) close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_busy) {
    // The window goes once the run is over; a run still going is stopped only if the user says so.
    event->ignore();
    if (m_progress && m_progress->ended()) {
      m_close_after_run = true;
      // The progress dialog has ended but is still open, so its button is pressed for the user.
      // The flag is set first, so that apply_clicked() finds it when the run returns and closes
      // the window.
      m_progress->done_button->click();
      return;
    }
    if (m_services.question("Quillon", "Stop the conversion?", MsgIcon::Question, MsgButtons::YesNo, MsgResult::No) !=
        MsgResult::Yes)
      return;
    m_close_after_run = true;
    m_stop_requested = true;
    if (m_progress) m_progress->stop();
    return;
  }
  m_services.save_setting(kApp, kWindowSection, "Geometry", saveGeometry().toBase64().toStdString());
  event->accept();
}

}  // namespace quillon
