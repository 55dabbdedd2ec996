/*
 * Asks which kind of entity a new Shapefile is to hold and reports the answer as a shape_choice
 * value. The constructor builds the three options and connects Continue to accept. After the
 * dialog has run, shape_type reads the answer from the dialog result and the radio buttons, so the
 * dialog must still exist at that point.
 */
#include "ui/ShapeTypeDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Services.h"
#include "ui/DialogParts.h"

namespace quillon {

ShapeTypeDialog::ShapeTypeDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("ShapeTypeDialog");
  setWindowTitle("ESRI Shape File Type");
  title_label = detail::bold_label("ESRI Shape File Type", this);
  text_label = detail::wrapped_label(
      "ESRI Shape files have the limitation that they can only support one type of entity at a time. Which type of "
      "entity would you like this file to be?",
      50, this);
  point_option = detail::named_option("Points or Text", "optPoint", this);
  polyline_option = detail::named_option("Polyline", "optPolyline", this);
  both_option = detail::named_option("Both", "optBoth", this);
  both_option->setToolTip("Polylines to this file, points and text to a second one beside it: NAME_points.shp");
  // One option is checked from the start, so Continue without a click means Polyline.
  polyline_option->setChecked(true);
  continue_button = detail::default_button("&Continue", "continue_button", this);
  cancel_button = detail::cancel_button(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_label);
  layout->addWidget(text_label);
  layout->addWidget(detail::option_frame(this, {point_option, polyline_option, both_option}));
  layout->addLayout(detail::right_aligned({continue_button, cancel_button}));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(continue_button, &QPushButton::clicked, this, &QDialog::accept);
}

int ShapeTypeDialog::shape_type() const {
  // The result is checked first, because the radio buttons keep a selection made before the dialog
  // was cancelled. A dialog not yet run also counts as not accepted.
  if (result() != QDialog::Accepted) return shape_choice::Polyline;
  if (point_option->isChecked()) return shape_choice::Points;
  if (both_option->isChecked()) return shape_choice::Both;
  return shape_choice::Polyline;
}

}  // namespace quillon
