/*
 * Answers the engine's requests for user interaction with Qt windows and turns the results back
 * into engine types. Strings going into a window pass through display_text or path_text, and paths
 * chosen in the file dialog come back through path_bytes. The program's own dialogs run through
 * exec_dialog, while message boxes and the file dialog call exec themselves. Questions that a run
 * depends on go through ask, which throws RunCancelled when they are not accepted, so the callers
 * below it read a choice only after Continue.
 */
#include "ui/QtServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/FileChoice.h"
#include "ui/LayerScanDialog.h"
#include "ui/LocationPromptDialog.h"
#include "ui/TextDisplay.h"
#include "ui/FieldSelectionDialog.h"
#include "ui/GridFieldsDialog.h"
#include "ui/TableScanDialog.h"
#include "ui/ShapeTypeDialog.h"
#include "ui/PointOutputDialog.h"
#include "ui/ProgressDialog.h"
#include "util/Paths.h"

namespace quillon {

namespace {

// There is no default label, so a compiler can warn when an enumerator is added; None and any
// stray value end as NoIcon.
QMessageBox::Icon qt_icon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int QtServices::exec_dialog(QDialog& dialog) { return dialog.exec(); }

MsgResult QtServices::message_box(const std::string& title, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) {
  return show_box(title, text, icon, buttons, std::nullopt);
}

MsgResult QtServices::question(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                               MsgResult default_answer) {
  return show_box(title, text, icon, buttons, default_answer);
}

// Shared by message_box and question; without a default_answer, Qt picks the default button
// itself.
MsgResult QtServices::show_box(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons,
                               std::optional<MsgResult> default_answer) {
  // m_owner is a QPointer, so once the owner is destroyed it reads as null and the box simply has
  // no parent.
  QMessageBox box(qt_icon(icon), display_text(title), display_text(text), QMessageBox::NoButton, m_owner);
  // Without this Qt guesses the format, and a file name or message containing something like <b>
  // could be shown as rich text.
  box.setTextFormat(Qt::PlainText);
  // The escape button is the answer of a closed box, as the engine expects it.
  switch (buttons) {
    case MsgButtons::OK:
      box.setEscapeButton(box.addButton(QMessageBox::Ok));
      break;
    case MsgButtons::OKCancel:
      box.addButton(QMessageBox::Ok);
      box.setEscapeButton(box.addButton(QMessageBox::Cancel));
      break;
    case MsgButtons::YesNo:
      box.addButton(QMessageBox::Yes);
      box.setEscapeButton(box.addButton(QMessageBox::No));
      break;
    case MsgButtons::YesNoCancel:
      box.addButton(QMessageBox::Yes);
      box.addButton(QMessageBox::No);
      box.setEscapeButton(box.addButton(QMessageBox::Cancel));
      break;
  }
  if (default_answer) {
    const QMessageBox::StandardButton which = *default_answer == MsgResult::OK    ? QMessageBox::Ok
                                              : *default_answer == MsgResult::Yes ? QMessageBox::Yes
                                              : *default_answer == MsgResult::No  ? QMessageBox::No
                                                                                  : QMessageBox::Cancel;
    // button() gives null when the box lacks that button, for example a default of Yes on an
    // OKCancel box; the default is then left to Qt.
    if (auto* button = qobject_cast<QPushButton*>(box.button(which))) box.setDefaultButton(button);
  }
  box.exec();
  // Esc or the close box counts as a click on the escape button, so a closed YesNo box gives No.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
  }
  // Reached only when the box ended with none of the four standard buttons; the base class then
  // supplies the answer.
  return Services::message_box(title, text, icon, buttons);
}

std::optional<std::string> QtServices::prompt(const std::string& title, const std::string& text,
                                              const std::string& initial) {
  LocationPromptDialog dialog(*this, display_text(title), display_text(text), path_text(initial), m_owner);
  // nullopt tells the caller that the prompt was dismissed, which is distinct from any path it
  // returns.
  if (exec_dialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.path();
}

FileDialogResult QtServices::file_dialog(const FileDialogRequest& request) {
  QFileDialog dialog(m_owner, display_text(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet, and request.multiple has no effect there.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile
                                  : (request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  const QStringList filters = qt_name_filters(request.filter);
  dialog.setNameFilters(filters);
  // filter_index counts from 1: with three filters, 2 selects filters[1], while 0 or 4 leaves the
  // dialog's own selection.
  if (request.filter_index >= 1 && request.filter_index <= filters.size())
    dialog.selectNameFilter(filters[request.filter_index - 1]);

  // The suggestion may be a folder (the multiple selection starts there) or a path whose folder
  // may be written with either separator.
  const QString suggested = path_text(request.suggested_name);
  // A suggested folder only sets where the dialog starts; no file name is filled in.
  if (!suggested.isEmpty() && QFileInfo(suggested).isDir()) {
    dialog.setDirectory(suggested);
  } else {
    // initial_dir is used only when the suggestion has no existing folder; the suggested file name
    // is kept in either case.
    const std::string folder = folder_part(request.suggested_name);
    if (!folder.empty() && QFileInfo(path_text(folder)).isDir()) dialog.setDirectory(path_text(folder));
    else if (!request.initial_dir.empty()) dialog.setDirectory(path_text(request.initial_dir));
    if (!request.suggested_name.empty()) dialog.selectFile(path_text(file_name_part(request.suggested_name)));
  }

  FileDialogResult result;
  if (dialog.exec() != QDialog::Accepted) return result;
  result.accepted = true;
  for (const QString& path : dialog.selectedFiles()) result.paths.push_back(path_bytes(path));
  // indexOf gives -1 for a filter not in the list, so the result is 0 then; the second filter
  // gives 1 + 1 = 2.
  result.filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return result;
}

void QtServices::beep() { QApplication::beep(); }

// Slots run inside this call, so a click on Cancel can change the progress window's state before
// it returns.
void QtServices::process_events() {
  // Asking for input costs a poll of the window system's connection, about a microsecond, which
  // a run of many small entities or a layer scan of millions of lines would pay for nothing; a
  // click waits at most a millisecond or so for it. Events posted are delivered at every call.
  if (m_input_throttle.due())
    QCoreApplication::processEvents();
  else
    QCoreApplication::sendPostedEvents();
}

// The window is shown without blocking and belongs to the caller; destroying the returned pointer
// closes it.
std::unique_ptr<ScanWindow> QtServices::show_scan_window(ScanKind kind) {
  std::unique_ptr<ScanDialog> window;
  if (kind == ScanKind::Database) window = std::make_unique<TableScanDialog>(m_owner);
  else window = std::make_unique<LayerScanDialog>(m_owner);
  window->show();
  return window;
}

std::string QtServices::program_folder() const {
  // applicationDirPath needs an application object, so without one the base class answers.
  if (QCoreApplication::instance()) return path_bytes(QCoreApplication::applicationDirPath());
  return Services::program_folder();
}

void QtServices::ask(QDialog& dialog) {
  // The dialog runs its own event loop, in which this window may be destroyed; the QPointer then
  // turns null instead of dangling.
  const QPointer<QWidget> before = QApplication::activeWindow();
  const int result = exec_dialog(dialog);
  // A question during the run gives the keyboard back to the progress window, so Esc reaches its
  // Cancel; before the run, to the window that had it.
  QWidget* back = before;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<ProgressDialog*>(window) && window->isVisible()) back = window;
  if (back && back->isVisible()) {
    back->raise();
    back->activateWindow();
  }
  // Thrown last, so the keyboard focus is already handed back when the exception unwinds through
  // the caller and destroys its dialog.
  if (result != QDialog::Accepted) throw RunCancelled();
}

PointEntities QtServices::ask_point_entities() {
  PointOutputDialog dialog(m_owner);
  ask(dialog);
  return dialog.choice();
}

int QtServices::ask_shape_type() {
  ShapeTypeDialog dialog(m_owner);
  ask(dialog);
  return dialog.shape_type();
}

// The dialog works on the caller's selection by reference, so there is nothing to return.
void QtServices::choose_attribute_fields(FieldSelection& selection) {
  FieldSelectionDialog dialog(selection, m_owner);
  ask(dialog);
}

// Uses exec_dialog rather than ask: closing this dialog does not cancel the run, and its fields
// are read whatever the result.
TownshipRangeFields QtServices::choose_township_range_fields(const std::vector<std::string>& field_names) {
  GridFieldsDialog dialog(field_names, m_owner);
  exec_dialog(dialog);
  return dialog.fields();
}

}  // namespace quillon
