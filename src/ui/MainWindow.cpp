#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConversionRun.h"
#include "ui/CoordinateSystemFields.h"
#include "ui/FileChoice.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"
#include "ui/LayerMatchingDialog.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressDialog.h"
#include "util/Error.h"
#include "util/Paths.h"

// The icon lives in the static library's resources, which the linker keeps only when asked for.
static void init_resources() { Q_INIT_RESOURCE(quillon); }

namespace quillon {

namespace {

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

int index_of(const std::vector<const FormatInfo*>& formats, const FormatInfo* format) {
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i] == format) return static_cast<int>(i);
  return -1;
}

const FormatInfo* chosen(const std::vector<const FormatInfo*>& formats, const QComboBox* box) {
  const int index = box->currentIndex();
  return index >= 0 ? formats[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<std::string> list_texts(const std::vector<const FormatInfo*>& formats) {
  std::vector<std::string> texts;
  for (const FormatInfo* f : formats) texts.push_back(f->list_text);
  return texts;
}

}  // namespace

MainWindow::MainWindow(const FormatRegistry& formats, QtServices& services, QWidget* parent)
    : QDialog(parent), m_formats(formats), m_services(services) {
  init_resources();
  setObjectName("MainWindow");
  setWindowTitle("Quillon File Conversion");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(QIcon(":/quillon/quillon.png"));

  static_labels[0] = named(new QLabel("Quillon", this), "Static0");
  QFont title = static_labels[0]->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.8);
  static_labels[0]->setFont(title);
  static_labels[5] = named(new QLabel("2001", this), "Static5");
  QFont script("URW Chancery L");
  script.setStyleHint(QFont::Cursive);
  script.setItalic(true);
  script.setPointSizeF(title.pointSizeF() * 0.8);
  static_labels[5]->setFont(script);
  icon_label = named(new QLabel(this), "Icon");
  icon_label->setPixmap(QIcon(":/quillon/quillon.png").pixmap(40, 40));

  input_group = named(new QGroupBox("Input Parameters", this), "format");
  static_labels[1] = named(new QLabel("Input Format:", input_group), "Static1");
  input_format = named(new QComboBox(input_group), "input_format");
  static_labels[3] = named(new QLabel("Input File", input_group), "Static3");
  input_file = named(new QLineEdit(input_group), "input_file");
  browse_input_button = named(new QPushButton("Browse...", input_group), "browse_input_button");
  choose_files_button = named(new QPushButton("Browse...", input_group), "forFiles");
  selected_label = named(new QLabel(input_group), "lblSelected");

  output_group = named(new QGroupBox("Output Parameters", this), "fIO");
  static_labels[2] = named(new QLabel("Output Format:", output_group), "Static2");
  output_format = named(new QComboBox(output_group), "output_format");
  static_labels[4] = named(new QLabel("Output File", output_group), "Static4");
  output_file = named(new QLineEdit(output_group), "output_file");
  browse_output_button = named(new QPushButton("Browse...", output_group), "browse_output_button");

  apply_button = named(new QPushButton("&Apply", this), "apply_button");
  cancel_button = named(new QPushButton("&Cancel", this), "cancel_button");
  separator_line = named(new QFrame(this), "Line");
  separator_line->setFrameShape(QFrame::HLine);
  separator_line->setFrameShadow(QFrame::Sunken);

  // Enter presses Apply; Esc is Cancel (reject).
  for (QPushButton* b : {browse_input_button, choose_files_button, browse_output_button, cancel_button}) b->setAutoDefault(false);
  apply_button->setDefault(true);

  for (QWidget* w : std::initializer_list<QWidget*>{static_labels[3], input_file, browse_input_button, choose_files_button, selected_label}) keep_place(w);
  choose_files_button->hide();
  selected_label->hide();
  for (QComboBox* box : {input_format, output_format}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setCurrentIndex(-1);
  }
  input_file->setMinimumWidth(input_file->fontMetrics().averageCharWidth() * 34);
  output_file->setMinimumWidth(output_file->fontMetrics().averageCharWidth() * 34);

  auto* input = new QGridLayout(input_group);
  input->addWidget(static_labels[1], 0, 0);
  input->addWidget(input_format, 0, 1, 1, 2);
  input->addWidget(static_labels[3], 1, 0);
  input->addWidget(input_file, 1, 1);
  input->addWidget(selected_label, 1, 1);
  input->addWidget(browse_input_button, 1, 2);
  input->addWidget(choose_files_button, 1, 2);
  input->setColumnStretch(1, 1);
  auto* output = new QGridLayout(output_group);
  output->addWidget(static_labels[2], 0, 0);
  output->addWidget(output_format, 0, 1, 1, 2);
  output->addWidget(static_labels[4], 1, 0);
  output->addWidget(output_file, 1, 1);
  output->addWidget(browse_output_button, 1, 2);
  output->setColumnStretch(1, 1);
  // Both frames give their first column the same width, so the fields line up.
  const int caption_width = std::max({static_labels[1]->sizeHint().width(), static_labels[2]->sizeHint().width(),
                                      static_labels[3]->sizeHint().width(), static_labels[4]->sizeHint().width()});
  input->setColumnMinimumWidth(0, caption_width);
  output->setColumnMinimumWidth(0, caption_width);

  auto* heading = new QHBoxLayout;
  heading->addWidget(icon_label);
  heading->addWidget(static_labels[0]);
  heading->addWidget(static_labels[5], 0, Qt::AlignBottom);
  heading->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_button);
  buttons->addStretch();
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addWidget(input_group);
  layout->addWidget(output_group);
  coordinate_fields = new CoordinateSystemFields(m_services, this);
  layout->addWidget(coordinate_fields);
  layout->addWidget(separator_line);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Window load: the two format lists.
  m_input_formats = m_formats.window_inputs();
  m_output_formats = m_formats.window_outputs();
  for (const FormatInfo* f : m_input_formats) input_format->addItem(display_text(f->list_text));
  for (const FormatInfo* f : m_output_formats) output_format->addItem(display_text(f->list_text));
  input_format->setCurrentIndex(-1);
  output_format->setCurrentIndex(-1);
  new_field_selection();

  connect(input_format, &QComboBox::currentIndexChanged, this, &MainWindow::input_format_changed);
  connect(browse_input_button, &QPushButton::clicked, this, &MainWindow::browse_input_clicked);
  connect(browse_output_button, &QPushButton::clicked, this, &MainWindow::browse_output_clicked);
  connect(choose_files_button, &QPushButton::clicked, this, &MainWindow::choose_files_clicked);
  connect(apply_button, &QPushButton::clicked, this, &MainWindow::apply_clicked);
  connect(cancel_button, &QPushButton::clicked, this, &QWidget::close);
  m_services.set_owner(this);
  add_preview_button();
}

MainWindow::~MainWindow() {
  if (m_services.owner() == this) m_services.set_owner(nullptr);
}

void MainWindow::new_field_selection() {
  m_multiple.reset();
  m_field_selection = std::make_unique<FieldSelection>();
  m_multiple = std::make_unique<MultipleShapefileSteps>(*m_field_selection, m_services);
  if (m_selected_files.size() > 1) m_multiple->set_selected_files(m_selected_files);
}

void MainWindow::input_format_changed() {
  const FormatInfo* format = chosen(m_input_formats, input_format);
  if (format && format->multiple_input) {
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

void MainWindow::browse_input_clicked() { browse(false); }

void MainWindow::browse_output_clicked() { browse(true); }

void MainWindow::browse(bool output) {
  QComboBox* box = output ? output_format : input_format;
  QLineEdit* own = output ? output_file : input_file;
  QLineEdit* other = output ? input_file : output_file;
  const std::vector<std::string> items = list_texts(output ? m_output_formats : m_input_formats);
  const int selected = box->currentIndex();
  const std::string selected_item = selected >= 0 ? items[static_cast<std::size_t>(selected)] : std::string();

  FileDialogRequest request;
  request.save = output;
  request.title = "Browsing...";
  request.filter = browse_filter(items);
  request.filter_index = selected >= 0 ? selected + 1 : static_cast<int>(items.size()) + 1;
  request.suggested_name = suggested_name(path_bytes(own->text()), path_bytes(other->text()), selected_item);
  const FileDialogResult answer = m_services.file_dialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  own->setText(path_text(answer.path()));
  if (answer.filter_index >= 1 && answer.filter_index <= static_cast<int>(items.size()))
    box->setCurrentIndex(answer.filter_index - 1);
}

void MainWindow::choose_files_clicked() {
  FileDialogRequest request;
  request.multiple = true;
  request.title = "Select Shape File Directory...";
  request.filter = "ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)...|*.*";
  request.filter_index = 1;
  if (!m_selected_files.empty()) request.suggested_name = m_selected_files.front();
  const FileDialogResult answer = m_services.file_dialog(request);
  if (!answer.accepted || answer.paths.empty()) return;

  m_selected_files = selected_files_from_paths(answer.paths);
  if (m_selected_files.size() == 1) {
    // One file is read by the format that reads one file of the kind.
    const FormatInfo* multiple = m_formats.multiple_input_format();
    input_format->setCurrentIndex(index_of(m_input_formats, multiple ? m_formats.single_input_for(*multiple) : nullptr));
    input_file->setText(path_text(m_selected_files.front()));
    input_format_changed();
  } else {
    input_file->setText(path_text(add_backslash(m_selected_files[0]) + m_selected_files[1]));
    selected_label->setText(QString::number(m_selected_files.size() - 1) + " files selected");
    selected_label->show();
  }
  new_field_selection();
}

void MainWindow::apply_clicked() {
  if (m_busy) return;
  RunInputs inputs;
  inputs.input_path = path_bytes(input_file->text());
  inputs.output_path = path_bytes(output_file->text());
  inputs.input_format = chosen(m_input_formats, input_format);
  inputs.output_format = chosen(m_output_formats, output_format);
  inputs.selected_files = m_selected_files;
  inputs.systems = coordinate_fields->choice();
  coordinate_fields->remember();
  try {
    ConversionRun(m_services, *this).run(inputs);
  } catch (const QuillonError& e) {
    main_window_idle();
    show_run_error(e.number(), e.description(), e.where().file, e.where().line, e.where().record, e.where().offset);
  } catch (const std::exception& e) {
    main_window_idle();
    show_run_error(0, e.what(), {}, 0, -1, -1);
  }
  if (m_close_after_run) close();
}

void MainWindow::show_run_error(int number, const std::string& description, const std::string& file, std::int64_t line,
                             std::int64_t record, std::int64_t offset) {
  std::string text = number ? "Error " + std::to_string(number) + ": " + description : description;
  if (!file.empty()) text += "\n\nFile: " + file;
  if (line > 0) text += "\nLine: " + std::to_string(line);
  if (record > 0) text += "\nRecord: " + std::to_string(record);
  if (offset >= 0) text += "\nByte: " + std::to_string(offset);
  m_services.message_box("Error", text, MsgIcon::Stop, MsgButtons::OK);
}

std::vector<QWidget*> MainWindow::controls() const {
  return {static_labels[0], static_labels[1], static_labels[2], static_labels[3], static_labels[4], static_labels[5], icon_label,      input_group,
          input_format,  input_file,    browse_input_button,  choose_files_button,  selected_label, output_group,     output_format, output_file,
          browse_output_button, coordinate_fields, apply_button,  cancel_button};
}

void MainWindow::main_window_busy() {
  m_busy = true;
  for (QWidget* w : controls()) w->setEnabled(false);
  setCursor(Qt::WaitCursor);
}

void MainWindow::main_window_idle() {
  for (QWidget* w : controls()) w->setEnabled(true);
  unsetCursor();
  m_busy = false;
}

void MainWindow::set_input_path(const std::string& path) { input_file->setText(path_text(path)); }

std::unique_ptr<ProgressWindow> MainWindow::create_progress_window() {
  auto dialog = std::make_unique<ProgressDialog>(m_services, this);
  dialog->offer_result([this] { open_preview(true); });
  return dialog;
}

void MainWindow::add_preview_button() {
  preview_button = named(new QPushButton("Preview", input_group), "preview_button");
  preview_button->setAutoDefault(false);
  preview_button->setToolTip("Show the input's map");
  static_cast<QGridLayout*>(input_group->layout())->addWidget(preview_button, 1, 3);
  connect(preview_button, &QPushButton::clicked, this, [this] { open_preview(false); });
}

void MainWindow::open_preview(bool output) {
  PreviewRequest request;
  request.program_folder = m_services.program_folder();
  const QComboBox* box = output ? output_format : input_format;
  request.inputs.input_path = path_bytes((output ? output_file : input_file)->text());
  const FormatInfo* format = box->currentIndex() >= 0 ? chosen(output ? m_output_formats : m_input_formats, box)
                                                      : m_formats.by_path_extension(request.inputs.input_path, false);
  if (!output && format && format->multiple_input) request.inputs.selected_files = m_selected_files;
  if (request.inputs.input_path.empty() || !file_exists(request.inputs.input_path)) {
    m_services.message_box("Preview", kNoInputMessage, MsgIcon::Stop, MsgButtons::OK);
    return;
  }
  if (!format || !format->make_reader) {
    m_services.message_box("Preview", "There is no preview for this format", MsgIcon::Exclamation, MsgButtons::OK);
    return;
  }
  request.inputs.input_format = format;
  auto* window = new PreviewWindow(m_formats, std::move(request), this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void MainWindow::match_layers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) {
  LayerMatchingDialog dialog(m_services, this);
  if (!dialog.create(layers, codes, heading, app, code_tables().entity_codes())) return;
  m_services.exec_dialog(dialog);
  dialog.rethrow_error();
}

quillon::CodeTables& MainWindow::code_tables() {
  if (!m_code_tables) m_code_tables = std::make_unique<quillon::CodeTables>(m_services);
  return *m_code_tables;
}

CodeAssignment* MainWindow::CodeTables() { return &code_tables(); }

void MainWindow::multiple_prepare(Reader& reader) { m_multiple->prepare(reader); }

void MainWindow::multiple_start_file(Reader& reader) { m_multiple->start_file(reader); }

bool MainWindow::multiple_advance(Reader& reader, int file_index, std::string& input_path) {
  return m_multiple->advance(reader, file_index, input_path);
}

void MainWindow::close_field_dialog() { m_field_selection->reset(); }

void MainWindow::reject() {
  if (!m_busy) close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window cannot go while a run holds it; the program ends when the run is over.
  if (m_busy) {
    m_close_after_run = true;
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace quillon
