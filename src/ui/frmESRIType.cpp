/*
 * Asks for the single shape type of a new Shapefile and gives it back as a number. Continue
 * accepts the dialog; ShapeType then combines the dialog result with the state of the point
 * option.
 */
#include "ui/frmESRIType.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"

namespace quillon {

frmESRIType::frmESRIType(QWidget* owner) : QDialog(owner) {
  setObjectName("frmESRIType");
  setWindowTitle("ESRI Shape File Type");
  lblTitle = detail::BoldLabel("ESRI Shape File Type", this);
  lblText = detail::WrappedLabel(
      "ESRI Shape files have the limitation that they can only support one type of entity at a time. Which type of "
      "entity would you like this file to be?",
      50, this);
  optPoint = detail::NamedOption("Points or Text", "optPoint", this);
  optPolyline = detail::NamedOption("Polyline", "optPolyline", this);
  // Preselected, so pressing Continue straight away gives 3.
  optPolyline->setChecked(true);
  cmdContinue = detail::DefaultButton("Continue", "cmdContinue", this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(lblText);
  layout->addWidget(detail::OptionFrame(this, {optPoint, optPolyline}));
  layout->addLayout(detail::RightAligned(cmdContinue));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdContinue, &QPushButton::clicked, this, &QDialog::accept);
}

int frmESRIType::ShapeType() const {
  // The condition groups as (accepted and point) ? 1 : 3. Closing the window with the point option
  // checked therefore still gives 3, as does asking before the dialog has run.
  return result() == QDialog::Accepted && optPoint->isChecked() ? 1 : 3;
}

}  // namespace quillon
