#include "ui/frmESRIType.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon {

frmESRIType::frmESRIType(QWidget* owner) : QDialog(owner) {
  setObjectName("frmESRIType");
  setWindowTitle("ESRI Shape File Type");
  lblTitle = new QLabel("ESRI Shape File Type", this);
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblText = new QLabel(
      "ESRI Shape files have the limitation that they can only support one type of entity at a time. Which type of "
      "entity would you like this file to be?",
      this);
  lblText->setWordWrap(true);
  lblText->setMinimumWidth(lblText->fontMetrics().averageCharWidth() * 50);
  auto* frame = new QGroupBox(this);
  optPoint = new QRadioButton("Points or Text", frame);
  optPoint->setObjectName("optPoint");
  optPolyline = new QRadioButton("Polyline", frame);
  optPolyline->setObjectName("optPolyline");
  optPolyline->setChecked(true);
  auto* options = new QVBoxLayout(frame);
  options->addWidget(optPoint);
  options->addWidget(optPolyline);
  cmdContinue = new QPushButton("Continue", this);
  cmdContinue->setObjectName("cmdContinue");
  cmdContinue->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdContinue);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblTitle);
  layout->addWidget(lblText);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdContinue, &QPushButton::clicked, this, &QDialog::accept);
}

int frmESRIType::ShapeType() const {
  return result() == QDialog::Accepted && optPoint->isChecked() ? 1 : 3;
}

}  // namespace quillon
