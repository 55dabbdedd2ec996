#include "ui/QtServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/FileChoice.h"
#include "ui/FrmScan.h"
#include "ui/TextDisplay.h"
#include "ui/fDBFSel.h"
#include "ui/fTRDig.h"
#include "ui/frmDBFScan.h"
#include "ui/frmESRIType.h"
#include "ui/frmPoint.h"
#include "ui/frmProgress.h"
#include "util/Paths.h"

namespace quillon {

namespace {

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

int QtServices::ExecDialog(QDialog& dialog) { return dialog.exec(); }

MsgResult QtServices::MessageBox(const std::string& title, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) {
  QMessageBox box(qt_icon(icon), DisplayText(title), DisplayText(text), QMessageBox::NoButton, m_owner);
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
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
  }
  return Services::MessageBox(title, text, icon, buttons);
}

std::optional<std::string> QtServices::Prompt(const std::string& title, const std::string& text,
                                              const std::string& initial) {
  bool ok = false;
  const QString answer = QInputDialog::getText(m_owner, DisplayText(title), DisplayText(text), QLineEdit::Normal,
                                               PathText(initial), &ok);
  if (!ok) return std::nullopt;
  return PathBytes(answer);
}

FileDialogResult QtServices::FileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(m_owner, DisplayText(request.title));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile
                                  : (request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  const QStringList filters = QtNameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (request.filter_index >= 1 && request.filter_index <= filters.size())
    dialog.selectNameFilter(filters[request.filter_index - 1]);

  // The suggestion may be a folder (the multiple selection starts there) or a path whose folder
  // may be written with either separator.
  const QString suggested = PathText(request.suggested_name);
  if (!suggested.isEmpty() && QFileInfo(suggested).isDir()) {
    dialog.setDirectory(suggested);
  } else {
    const std::string folder = FolderPart(request.suggested_name);
    if (!folder.empty() && QFileInfo(PathText(folder)).isDir()) dialog.setDirectory(PathText(folder));
    else if (!request.initial_dir.empty()) dialog.setDirectory(PathText(request.initial_dir));
    if (!request.suggested_name.empty()) dialog.selectFile(PathText(FileNamePart(request.suggested_name)));
  }

  FileDialogResult result;
  if (dialog.exec() != QDialog::Accepted) return result;
  result.accepted = true;
  for (const QString& path : dialog.selectedFiles()) result.paths.push_back(PathBytes(path));
  result.filter_index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return result;
}

void QtServices::Beep() { QApplication::beep(); }

void QtServices::ProcessEvents() {
  // Asking for input costs a poll of the window system's connection, about a microsecond, which
  // a run of many small entities or a layer scan of millions of lines would pay for nothing; a
  // click waits at most a millisecond for it.
  constexpr qint64 kInputInterval = 1'000'000;  // nanoseconds
  if (m_since_input.isValid() && m_since_input.nsecsElapsed() < kInputInterval) {
    QCoreApplication::sendPostedEvents();
    return;
  }
  QCoreApplication::processEvents();
  m_since_input.start();
}

std::unique_ptr<ScanWindow> QtServices::ShowScanWindow(ScanKind kind) {
  std::unique_ptr<ScanDialog> window;
  if (kind == ScanKind::Database) window = std::make_unique<frmDBFScan>(m_owner);
  else window = std::make_unique<FrmScan>(m_owner);
  window->show();
  return window;
}

void QtServices::UnloadAllForms() {
  // A progress window asks the user before it lets a run go; here nobody asked for it to close.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<frmProgress*>(window)) progress->Hide();
  QApplication::closeAllWindows();
}

std::string QtServices::ProgramFolder() const {
  if (QCoreApplication::instance()) return PathBytes(QCoreApplication::applicationDirPath());
  return Services::ProgramFolder();
}

PointEntities QtServices::AskPointEntities() {
  frmPoint dialog(m_owner);
  ExecDialog(dialog);
  return dialog.Choice();
}

int QtServices::AskShapeType() {
  frmESRIType dialog(m_owner);
  ExecDialog(dialog);
  return dialog.ShapeType();
}

void QtServices::ChooseAttributeFields(FieldSelection& selection) {
  fDBFSel dialog(selection, m_owner);
  ExecDialog(dialog);
}

TownshipRangeFields QtServices::ChooseTownshipRangeFields(const std::vector<std::string>& field_names) {
  fTRDig dialog(field_names, m_owner);
  ExecDialog(dialog);
  return dialog.Fields();
}

}  // namespace quillon
