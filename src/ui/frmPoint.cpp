/*
 * Shows a modal-style question about point entities with two options and a Continue button. The
 * second output file is preselected, and Choice reads the option buttons directly when asked.
 * Continue sets m_created and accepts the dialog; closing it any other way leaves the flag false,
 * so the two results have to be read together to tell a confirmed answer from a default one.
 */
#include "ui/frmPoint.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"

namespace quillon {

namespace {
constexpr const char* kExplanation =
    "Point entities were found in the input file. A Point entity may represent a well, a spot elevation, or some "
    "other feature which can be represented by a single point. As the CDF file does not directly support the dynamic "
    "placement of symbols at specific points, such entities can not be accurately represented in a CDF. In order to "
    "bring these entities in to a mapping package, it is therefore necessare to create a second output file "
    "containing only these entities. The output file should be easily importable in to Well Base after an input file "
    "format has been defined using the define conversions option in Well Base. If you choose to create a 2nd Output "
    "file, a 2nd file will be created in the same folder as the first output, but with the extention of .pts."
    " If you need help with this, ask the person who looks after Quillon at your site.";
}  // namespace

frmPoint::frmPoint(QWidget* owner) : QDialog(owner) {
  setObjectName("frmPoint");
  setWindowTitle("Point Entities Found in the Input File");
  lblText = detail::WrappedLabel(kExplanation, 70, this);
  Opt2ndOut = detail::NamedOption("Create a 2nd Output file for point entities", "Opt2ndOut", this);
  OptIgnore = detail::NamedOption("Ignore Point elements", "OptIgnore", this);
  // Makes the second file the answer if the user touches nothing, in line with the fallback in
  // Choice.
  Opt2ndOut->setChecked(true);
  cmdContinue = detail::DefaultButton("Continue", "cmdContinue", this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblText);
  layout->addWidget(detail::OptionFrame(this, {Opt2ndOut, OptIgnore}));
  layout->addLayout(detail::RightAligned(cmdContinue));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdContinue, &QPushButton::clicked, this, [this] {
    // Set before accept(), so the flag is already true when the dialog's event loop returns to the
    // caller.
    m_created = true;
    accept();
  });
}

PointEntities frmPoint::Choice() const {
  // Tests only OptIgnore, so any other state yields WriteToPts and no points are dropped unless
  // Ignore is selected.
  return OptIgnore->isChecked() ? PointEntities::Ignore : PointEntities::WriteToPts;
}

}  // namespace quillon
