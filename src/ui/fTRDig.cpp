/*
 * Lets the user pick the township, range and section fields of a table from three combo boxes
 * filled with the same names. The dialog keeps its own copy of the names, and Fields turns each
 * box's index back into the name at that position.
 */
#include "ui/fTRDig.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/TextDisplay.h"

namespace quillon {

fTRDig::fTRDig(std::vector<std::string> field_names, QWidget* owner) : QDialog(owner), m_names(std::move(field_names)) {
  setObjectName("fTRDig");
  setWindowTitle("Locate Township and Range Fields");
  lblHeading = detail::BoldLabel("Township and Range Fields", this);
  auto make_box = [this](const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (const auto& field : m_names) box->addItem(DisplayText(field));
    // A filled box would select its first item; -1 leaves it empty until the user chooses.
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(12);
    return box;
  };
  Twp = make_box("Twp");
  Rge = make_box("Rge");
  Sec = make_box("Sec");
  cmdCont = detail::DefaultButton("Continue", "cmdCont", this);

  auto* boxes = new QFormLayout;
  boxes->addRow("Township", Twp);
  boxes->addRow("Range", Rge);
  boxes->addRow("Section", Sec);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblHeading);
  layout->addLayout(boxes);
  layout->addLayout(detail::RightAligned(cmdCont));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdCont, &QPushButton::clicked, this, &QDialog::accept);
}

std::string fTRDig::chosen(const QComboBox* box) const {
  const int index = box->currentIndex();
  // With 5 names, indexes 0 to 4 give a name, and -1 gives an empty string.
  if (index < 0 || index >= static_cast<int>(m_names.size())) return {};
  // Returns the original bytes, since the text in the box went through a conversion for display.
  return m_names[static_cast<std::size_t>(index)];
}

// Does not look at the dialog result, so choices made before the window was closed still count.
TownshipRangeFields fTRDig::Fields() const { return {chosen(Twp), chosen(Rge), chosen(Sec)}; }

}  // namespace quillon
