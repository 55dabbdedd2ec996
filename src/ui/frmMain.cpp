/*
 * Builds the main dialog, gathers formats and paths from its fields and starts a conversion with
 * them. cmdApply_Click copies the fields into a RunInputs and hands the window itself to
 * ConversionRun as the object that answers its hooks. The combo boxes show display text, while the
 * raw format names stay in m_input_list and m_output_list at the same positions, so a choice is
 * looked up by index. m_busy marks a run in progress: it blocks a second Apply and postpones
 * closing. A new file selection replaces the field selection and the steps object built on it.
 */
#include "ui/frmMain.h"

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
#include "ui/FileChoice.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"
#include "ui/frmLayers.h"
#include "ui/frmProgress.h"
#include "util/Error.h"
#include "util/Paths.h"

// The icon lives in the static library's resources, which the linker keeps only when asked for.
static void init_resources() { Q_INIT_RESOURCE(quillon); }

namespace quillon {

namespace {

// Compared byte for byte with the registry's raw names, so a different spelling there would keep
// InFormat_Click from switching the file row.
constexpr const char* kMultipleInput = "Multiple Shapefile Input (*.shp)";
constexpr const char* kShapefile = "ESRI Shapefile (*.shp)";

// Returns the widget under its own type, so creation, naming and assignment to a typed member fit
// in one expression.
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

// Gives -1 when the item is absent, which QComboBox::setCurrentIndex takes as no selection.
int index_of(const std::vector<std::string>& items, const std::string& item) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  return -1;
}

}  // namespace

frmMain::frmMain(const FormatRegistry& formats, QtServices& services, QWidget* parent)
    : QDialog(parent), m_formats(formats), m_services(services) {
  // Has to come before the first use of a :/quillon/ path, or the icons below would load empty.
  init_resources();
  setObjectName("frmMain");
  setWindowTitle("Quillon File Conversion");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(QIcon(":/quillon/quillon.png"));

  Static[0] = named(new QLabel("Quillon", this), "Static0");
  QFont title = Static[0]->font();
  title.setBold(true);
  // Both sizes follow from the default font: at 10 points the title gets 18 and the script label
  // 18 * 0.8 = 14.4.
  title.setPointSizeF(title.pointSizeF() * 1.8);
  Static[0]->setFont(title);
  Static[5] = named(new QLabel("2001", this), "Static5");
  QFont script("URW Chancery L");
  script.setStyleHint(QFont::Cursive);
  script.setItalic(true);
  script.setPointSizeF(title.pointSizeF() * 0.8);
  Static[5]->setFont(script);
  Icon = named(new QLabel(this), "Icon");
  Icon->setPixmap(QIcon(":/quillon/quillon.png").pixmap(40, 40));

  format = named(new QGroupBox("Input Parameters", this), "format");
  Static[1] = named(new QLabel("Input Format:", format), "Static1");
  InFormat = named(new QComboBox(format), "InFormat");
  Static[3] = named(new QLabel("Input File", format), "Static3");
  Infile = named(new QLineEdit(format), "Infile");
  BrowseIn = named(new QPushButton("Browse...", format), "BrowseIn");
  forFiles = named(new QPushButton("Browse...", format), "forFiles");
  lblSelected = named(new QLabel(format), "lblSelected");

  fIO = named(new QGroupBox("Output Parameters", this), "fIO");
  Static[2] = named(new QLabel("Output Format:", fIO), "Static2");
  OutFormat = named(new QComboBox(fIO), "OutFormat");
  Static[4] = named(new QLabel("Output File", fIO), "Static4");
  OutFile = named(new QLineEdit(fIO), "OutFile");
  BrowseOut = named(new QPushButton("Browse...", fIO), "BrowseOut");

  cmdApply = named(new QPushButton("&Apply", this), "cmdApply");
  cmdCancel = named(new QPushButton("&Cancel", this), "cmdCancel");
  Line = named(new QFrame(this), "Line");
  Line->setFrameShape(QFrame::HLine);
  Line->setFrameShadow(QFrame::Sunken);

  // Enter presses Apply; Esc is Cancel (reject).
  for (QPushButton* b : {BrowseIn, forFiles, BrowseOut, cmdCancel}) b->setAutoDefault(false);
  cmdApply->setDefault(true);

  for (QWidget* w : std::initializer_list<QWidget*>{Static[3], Infile, BrowseIn, forFiles, lblSelected}) keep_place(w);
  forFiles->hide();
  lblSelected->hide();
  for (QComboBox* box : {InFormat, OutFormat}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setCurrentIndex(-1);
  }
  Infile->setMinimumWidth(Infile->fontMetrics().averageCharWidth() * 34);
  OutFile->setMinimumWidth(OutFile->fontMetrics().averageCharWidth() * 34);

  auto* input = new QGridLayout(format);
  input->addWidget(Static[1], 0, 0);
  input->addWidget(InFormat, 0, 1, 1, 2);
  input->addWidget(Static[3], 1, 0);
  // Infile and lblSelected share one cell, as do BrowseIn and forFiles in the next column;
  // InFormat_Click and forFiles_Click decide which of them is visible.
  input->addWidget(Infile, 1, 1);
  input->addWidget(lblSelected, 1, 1);
  input->addWidget(BrowseIn, 1, 2);
  input->addWidget(forFiles, 1, 2);
  input->setColumnStretch(1, 1);
  auto* output = new QGridLayout(fIO);
  output->addWidget(Static[2], 0, 0);
  output->addWidget(OutFormat, 0, 1, 1, 2);
  output->addWidget(Static[4], 1, 0);
  output->addWidget(OutFile, 1, 1);
  output->addWidget(BrowseOut, 1, 2);
  output->setColumnStretch(1, 1);
  // Both frames give their first column the same width, so the fields line up.
  const int caption_width = std::max({Static[1]->sizeHint().width(), Static[2]->sizeHint().width(),
                                      Static[3]->sizeHint().width(), Static[4]->sizeHint().width()});
  input->setColumnMinimumWidth(0, caption_width);
  output->setColumnMinimumWidth(0, caption_width);

  auto* heading = new QHBoxLayout;
  heading->addWidget(Icon);
  heading->addWidget(Static[0]);
  heading->addWidget(Static[5], 0, Qt::AlignBottom);
  heading->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdApply);
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addWidget(format);
  layout->addWidget(fIO);
  layout->addWidget(Line);
  layout->addLayout(buttons);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Window load: the two format lists.
  m_input_list = m_formats.WindowInputList();
  m_output_list = m_formats.WindowOutputList();
  // Items are added in list order and must stay so: combo index i stands for element i of the raw
  // list. The raw strings are kept because DisplayText may give a different text from the one the
  // run expects.
  for (const auto& item : m_input_list) InFormat->addItem(DisplayText(item));
  for (const auto& item : m_output_list) OutFormat->addItem(DisplayText(item));
  // Adding the first item to an empty combo box selects it, so the selection is cleared again and
  // the user starts with no format chosen.
  InFormat->setCurrentIndex(-1);
  OutFormat->setCurrentIndex(-1);
  new_field_selection();

  // Connected only after the lists are filled, so the index changes above do not call
  // InFormat_Click.
  connect(InFormat, &QComboBox::currentIndexChanged, this, &frmMain::InFormat_Click);
  connect(BrowseIn, &QPushButton::clicked, this, &frmMain::BrowseIn_Click);
  connect(BrowseOut, &QPushButton::clicked, this, &frmMain::BrowseOut_Click);
  connect(forFiles, &QPushButton::clicked, this, &frmMain::forFiles_Click);
  connect(cmdApply, &QPushButton::clicked, this, &frmMain::cmdApply_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  m_services.SetOwner(this);
}

// Gives up ownership only if this window still holds it; another window may have been set as owner
// since.
frmMain::~frmMain() {
  if (m_services.Owner() == this) m_services.SetOwner(nullptr);
}

// m_multiple is built on a reference to the field selection, so it is dropped before that object
// is replaced. Only a list of two or more elements, a folder followed by file names, is passed on;
// an empty list or a single path leaves the new steps without files.
void frmMain::new_field_selection() {
  m_multiple.reset();
  m_field_selection = std::make_unique<FieldSelection>();
  m_multiple = std::make_unique<MultipleShapefileSteps>(*m_field_selection, m_services);
  if (m_selected_files.size() > 1) m_multiple->SetSelectedFiles(m_selected_files);
}

void frmMain::InFormat_Click() {
  // The index is -1 while nothing is selected. It is tested before the cast, which would otherwise
  // turn it into a huge subscript. No selection counts as the ordinary single-file mode.
  const int index = InFormat->currentIndex();
  const bool multiple =
      index >= 0 && m_input_list[static_cast<std::size_t>(index)] == kMultipleInput;
  if (multiple) {
    Static[3]->hide();
    // Hiding keeps the text, and cmdApply_Click reads Infile in both modes.
    Infile->hide();
    BrowseIn->hide();
    forFiles->show();
  } else {
    Static[3]->show();
    Infile->show();
    BrowseIn->show();
    lblSelected->hide();
    forFiles->hide();
  }
}

void frmMain::BrowseIn_Click() { browse(false); }

void frmMain::BrowseOut_Click() { browse(true); }

// Serves both Browse buttons: the flag picks the combo box, path field and format list to work on,
// and the opposite path field serves as a second source for the suggested name.
void frmMain::browse(bool output) {
  QComboBox* box = output ? OutFormat : InFormat;
  QLineEdit* own = output ? OutFile : Infile;
  QLineEdit* other = output ? Infile : OutFile;
  const std::vector<std::string>& items = output ? m_output_list : m_input_list;
  const int selected = box->currentIndex();
  const std::string selected_item = selected >= 0 ? items[static_cast<std::size_t>(selected)] : std::string();

  FileDialogRequest request;
  request.save = output;
  request.title = "Browsing...";
  request.filter = BrowseFilter(items);
  // Filter indexes count from 1. With 5 formats, combo index 2 asks for filter 3, and no selection
  // asks for filter 6, one past the formats.
  request.filter_index = selected >= 0 ? selected + 1 : static_cast<int>(items.size()) + 1;
  request.suggested_name = SuggestedName(PathBytes(own->text()), PathBytes(other->text()), selected_item);
  const FileDialogResult answer = m_services.FileDialog(request);
  // A dismissed dialog leaves the path and the format as they were.
  if (!answer.accepted || answer.paths.empty()) return;
  own->setText(PathText(answer.path()));
  // The filter picked in the dialog becomes the format, so filter 3 selects combo index 2. An
  // index outside the list, such as the entry after the formats, leaves the combo box alone. For
  // the input side a changed index also runs InFormat_Click.
  if (answer.filter_index >= 1 && answer.filter_index <= static_cast<int>(items.size()))
    box->setCurrentIndex(answer.filter_index - 1);
}

void frmMain::forFiles_Click() {
  FileDialogRequest request;
  request.multiple = true;
  request.title = "Select Shape File Directory...";
  request.filter = "ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)...|*.*";
  request.filter_index = 1;
  // Starts from the previous selection: its folder after a multiple choice, its path after a
  // single one.
  if (!m_selected_files.empty()) request.suggested_name = m_selected_files.front();
  const FileDialogResult answer = m_services.FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return;

  m_selected_files = SelectedFilesFromPaths(answer.paths);
  // One file is no multiple input, so the window falls back to the plain Shapefile format with the
  // path in Infile. Calling InFormat_Click directly brings the single-file widgets back even if
  // setCurrentIndex emits no change.
  if (m_selected_files.size() == 1) {
    const int shapefile = index_of(m_input_list, kShapefile);
    InFormat->setCurrentIndex(shapefile);
    Infile->setText(PathText(m_selected_files.front()));
    InFormat_Click();
  } else {
    // The hidden field gets the full path of the first file, folder plus first name, so the run
    // receives an input path in this mode too.
    Infile->setText(PathText(AddBackslash(m_selected_files[0]) + m_selected_files[1]));
    // Element 0 is the folder and is not counted: a list of 4 elements reads "3 files selected".
    lblSelected->setText(QString::number(m_selected_files.size() - 1) + " files selected");
    lblSelected->show();
  }
  // Must follow the assignment of m_selected_files, which it reads. Field choices made for the
  // previous files are discarded here.
  new_field_selection();
}

// Runs the whole conversion before it returns. The m_busy test stops a second run from starting
// inside the first while events are being handled.
void frmMain::cmdApply_Click() {
  if (m_busy) return;
  RunInputs inputs;
  inputs.input_path = PathBytes(Infile->text());
  inputs.output_path = PathBytes(OutFile->text());
  // An unselected format stays an empty string in the inputs; it is not rejected here.
  if (InFormat->currentIndex() >= 0) inputs.input_format = m_input_list[static_cast<std::size_t>(InFormat->currentIndex())];
  if (OutFormat->currentIndex() >= 0)
    inputs.output_format = m_output_list[static_cast<std::size_t>(OutFormat->currentIndex())];
  inputs.selected_files = m_selected_files;
  try {
    ConversionRun(m_formats, m_services, *this).Run(inputs);
  } catch (const QuillonError& e) {
    // An exception may leave the run with the controls still disabled, so the window is restored
    // before the message appears.
    MainWindowIdle();
    show_run_error(e.number(), e.description(), e.where().file, e.where().line, e.where().record, e.where().offset);
  } catch (const std::exception& e) {
    MainWindowIdle();
    // Zero and negative values mean unknown to show_run_error, so only the description is shown.
    show_run_error(0, e.what(), {}, 0, -1, -1);
  }
  // Carries out a close that closeEvent refused during the run. It succeeds only because m_busy is
  // false again by now.
  if (m_close_after_run) close();
}

void frmMain::show_run_error(int number, const std::string& description, const std::string& file, std::int64_t line,
                             std::int64_t record, std::int64_t offset) {
  std::string text = number ? "Error " + std::to_string(number) + ": " + description : description;
  if (!file.empty()) text += "\n\nFile: " + file;
  if (line > 0) text += "\nLine: " + std::to_string(line);
  if (record >= 0) text += "\nRecord: " + std::to_string(record);
  if (offset >= 0) text += "\nByte: " + std::to_string(offset);
  m_services.MessageBox("Error", text, MsgIcon::Stop, MsgButtons::OK);
}

// Shared by MainWindowBusy and MainWindowIdle, so whatever one disables the other enables again. A
// new control has to be added here to be locked during a run.
std::vector<QWidget*> frmMain::controls() const {
  return {Static[0], Static[1], Static[2], Static[3], Static[4], Static[5], Icon,      format,
          InFormat,  Infile,    BrowseIn,  forFiles,  lblSelected, fIO,     OutFormat, OutFile,
          BrowseOut, cmdApply,  cmdCancel};
}

// The title bar's close button still works while the controls are disabled, which is why
// closeEvent tests m_busy as well.
void frmMain::MainWindowBusy() {
  m_busy = true;
  for (QWidget* w : controls()) w->setEnabled(false);
  setCursor(Qt::WaitCursor);
}

void frmMain::MainWindowIdle() {
  for (QWidget* w : controls()) w->setEnabled(true);
  unsetCursor();
  m_busy = false;
}

void frmMain::SetInputPath(const std::string& path) { Infile->setText(PathText(path)); }

// The caller owns the result although this window is its Qt parent. It must be destroyed before
// the window, or both would delete it.
std::unique_ptr<ProgressWindow> frmMain::CreateProgressWindow() {
  return std::make_unique<frmProgress>(m_services, this);
}

// When Create returns false no dialog is shown and the call simply returns.
void frmMain::MatchLayers(Collection& layers, Collection& codes, const std::string& heading, const std::string& app) {
  frmLayers dialog(m_services, this);
  if (!dialog.Create(layers, codes, heading, app, code_tables().EntityCodes())) return;
  m_services.ExecDialog(dialog);
  // Called after the dialog's event loop has ended, so an exception thrown here reaches the run
  // without passing through Qt's event handling.
  dialog.RethrowError();
}

// Creates the tables on first use and keeps them for the life of the window, so later runs get the
// same object. The type is written with its namespace because the method CodeTables hides the name
// inside the class.
quillon::CodeTables& frmMain::code_tables() {
  if (!m_code_tables) m_code_tables = std::make_unique<quillon::CodeTables>(m_services);
  return *m_code_tables;
}

CodeAssignment* frmMain::CodeTables() { return &code_tables(); }

// The three Multiple hooks forward to m_multiple without a null test, as the constructor already
// creates it through new_field_selection.
void frmMain::MultiplePrepare(Reader& reader) { m_multiple->Prepare(reader); }

void frmMain::MultipleStartFile(Reader& reader) { m_multiple->StartFile(reader); }

bool frmMain::MultipleAdvance(Reader& reader, int file_index, std::string& input_path) {
  return m_multiple->Advance(reader, file_index, input_path);
}

// Resets the object in place and does not replace it, so the reference given to m_multiple stays
// valid.
void frmMain::CloseFieldDialog() { m_field_selection->Reset(); }

// Esc arrives here. It goes through close() so that closeEvent decides, but during a run it is
// ignored and, unlike the close button, requests no later close.
void frmMain::reject() {
  if (!m_busy) close();
}

void frmMain::closeEvent(QCloseEvent* event) {
  // The window cannot go while a run holds it; the program ends when the run is over.
  if (m_busy) {
    m_close_after_run = true;
    event->ignore();
    return;
  }
  // QDialog::closeEvent is not called, since it would call reject() and from there close() again.
  event->accept();
}

}  // namespace quillon
