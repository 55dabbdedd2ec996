/*
 * Builds the question asked about point entities and reports the answer through two queries that
 * belong together. The constructor lays out the explanation, the two options and the buttons, with
 * the second file selected beforehand. created() tells whether Continue was pressed, and choice()
 * reads the options, so a caller has to look at created() first.
 */
#include "ui/PointOutputDialog.h"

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
    "bring these entities into a mapping package, it is therefore necessary to create a second output file "
    "containing only these entities. The output file should be easily importable into Well Base after an input file "
    "format has been defined using the define conversions option in Well Base. If you choose to create a 2nd Output "
    "file, a 2nd file will be created in the same folder as the first output, but with the extension of .pts."
    " If you need help with this, ask the person who looks after Quillon at your site.";
}  // namespace

PointOutputDialog::PointOutputDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("PointOutputDialog");
  setWindowTitle("Point Entities Found in the Input File");
  text_label = detail::wrapped_label(kExplanation, 70, this);
  pts_file_option = detail::named_option("Create a 2nd Output file for point entities", "Opt2ndOut", this);
  ignore_option = detail::named_option("Ignore Point elements", "OptIgnore", this);
  // Continue pressed without touching the options therefore gives PointEntities::WriteToPts.
  pts_file_option->setChecked(true);
  continue_button = detail::default_button("&Continue", "continue_button", this);
  cancel_button = detail::cancel_button(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_label);
  layout->addWidget(detail::option_frame(this, {pts_file_option, ignore_option}));
  layout->addLayout(detail::right_aligned({continue_button, cancel_button}));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The only place that sets m_created. Closing the dialog in another way leaves it false,
  // although choice() would still return an option.
  connect(continue_button, &QPushButton::clicked, this, [this] {
    m_created = true;
    accept();
  });
}

// Only the Ignore button is read: whatever else the state of the dialog, an unchecked Ignore means
// the .pts file.
PointEntities PointOutputDialog::choice() const {
  return ignore_option->isChecked() ? PointEntities::Ignore : PointEntities::WriteToPts;
}

}  // namespace quillon
