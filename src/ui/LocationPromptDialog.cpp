/*
 * Asks where a file is, letting the user type the path or pick it through the file dialog of the
 * services. Browse does no more than fill the field, and path() reads that field, so typed and
 * chosen paths take the same way out. Whether the file exists is not checked here.
 */
#include "ui/LocationPromptDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"
#include "util/Paths.h"

namespace quillon {

LocationPromptDialog::LocationPromptDialog(QtServices& services, const QString& title, const QString& text,
                                           const QString& initial, QWidget* owner)
    : QDialog(owner), m_services(services) {
  setObjectName("LocationPromptDialog");
  setWindowTitle(title);
  QString lines = text;
  // Line ends are made uniform before the text goes to the wrapping, so no carriage returns reach
  // the label.
  lines.replace("\r\n", "\n");
  text_label = detail::wrapped_label(lines, 50, this);
  text_label->setTextFormat(Qt::PlainText);
  path_edit = new QLineEdit(initial, this);
  path_edit->setObjectName("path_edit");
  path_edit->setMinimumWidth(path_edit->fontMetrics().averageCharWidth() * 40);
  text_label->setBuddy(path_edit);
  browse_button = new QPushButton("&Browse...", this);
  browse_button->setObjectName("browse_button");
  ok_button = detail::default_button("OK", "ok_button", this);
  cancel_button = detail::cancel_button(this);

  auto* field = new QHBoxLayout;
  field->addWidget(path_edit, 1);
  field->addWidget(browse_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_label);
  layout->addLayout(field);
  layout->addLayout(detail::right_aligned({ok_button, cancel_button}));

  connect(browse_button, &QPushButton::clicked, this, &LocationPromptDialog::browse);
  connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
}

std::string LocationPromptDialog::path() const { return path_bytes(path_edit->text()); }

void LocationPromptDialog::browse() {
  FileDialogRequest request;
  request.title = "Choose the file";
  request.filter = "All Files (*.*)|*.*";
  request.suggested_name = path();
  const FileDialogResult answer = m_services.file_dialog(request);
  // A cancelled dialog leaves the text already in the field as it was.
  if (answer.accepted && !answer.paths.empty()) path_edit->setText(path_text(answer.path()));
  // The focus moves from Browse back to the field after either answer, so the path can be edited
  // further.
  path_edit->setFocus();
}

}  // namespace quillon
