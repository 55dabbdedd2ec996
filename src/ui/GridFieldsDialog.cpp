/*
 * Asks which fields of a table hold township, range and section. The three boxes are filled in the
 * order of m_names, so the index of a box leads straight back to the name, and fields() reads the
 * answers that way.
 */
#include "ui/GridFieldsDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/TextDisplay.h"

namespace quillon {

GridFieldsDialog::GridFieldsDialog(std::vector<std::string> field_names, QWidget* owner) : QDialog(owner), m_names(std::move(field_names)) {
  setObjectName("GridFieldsDialog");
  setWindowTitle("Locate Township and Range Fields");
  heading_label = detail::bold_label("Township and Range Fields", this);
  auto make_box = [this](const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (const auto& field : m_names) box->addItem(display_text(field));
    // A box selects its first item when it is filled, so the choice is cleared afterwards;
    // otherwise an untouched box would report the first field.
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(12);
    return box;
  };
  township_combo = make_box("Twp");
  range_combo = make_box("Rge");
  section_combo = make_box("Sec");
  continue_button = detail::default_button("Continue", "continue_button", this);

  auto* boxes = new QFormLayout;
  boxes->addRow("Township", township_combo);
  boxes->addRow("Range", range_combo);
  boxes->addRow("Section", section_combo);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_label);
  layout->addLayout(boxes);
  layout->addLayout(detail::right_aligned(continue_button));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(continue_button, &QPushButton::clicked, this, &QDialog::accept);
}

std::string GridFieldsDialog::chosen(const QComboBox* box) const {
  const int index = box->currentIndex();
  if (index < 0 || index >= static_cast<int>(m_names.size())) return {};
  // The name comes from m_names and not from the text of the box, which has passed through
  // display_text().
  return m_names[static_cast<std::size_t>(index)];
}

TownshipRangeFields GridFieldsDialog::fields() const { return {chosen(township_combo), chosen(range_combo), chosen(section_combo)}; }

}  // namespace quillon
