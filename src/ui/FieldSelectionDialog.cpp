/*
 * Asks for two DBF fields in turn, the layer name field and then an optional text field, using one
 * dialog. Each change of a drop-down is written to the FieldSelection, which then says through
 * visible_list whose values the list below shows. The first press of Continue swaps the drop-downs
 * and the wording, and the second accepts the dialog. The selection is held by reference, so
 * choices reach the caller's object as they are made, before the dialog is accepted.
 */
#include "ui/FieldSelectionDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/TextDisplay.h"

namespace quillon {

FieldSelectionDialog::FieldSelectionDialog(FieldSelection& selection, QWidget* owner) : QDialog(owner), m_selection(selection) {
  setObjectName("FieldSelectionDialog");
  setWindowTitle("DBF Fields");
  status_labels[0] = detail::bold_label("DBF Fields", this);
  status_labels[1] = detail::wrapped_label(
      "Which attribute from the DBF file would you like to use to distinguish the entities in the output file?", 50,
      this);
  status_labels[2] = new QLabel("Layer Name Field: ", this);
  layer_field_combo = new QComboBox(this);
  layer_field_combo->setObjectName("layer_field_combo");
  layer_field_combo->setMinimumContentsLength(16);
  text_field_combo = new QComboBox(this);
  text_field_combo->setObjectName("text_field_combo");
  text_field_combo->setEditable(true);
  // Text typed by hand is not added as an item, so the indexes keep matching the choices the
  // selection supplied.
  text_field_combo->setInsertPolicy(QComboBox::NoInsert);
  text_field_combo->setEditText("cbotxtField");
  text_field_combo->setMinimumContentsLength(16);
  text_field_combo->hide();
  entries_list = new QListWidget(this);
  entries_list->setObjectName("entries_list");
  // The list only shows sample values; nothing in it can be picked.
  entries_list->setSelectionMode(QAbstractItemView::NoSelection);
  entries_list->hide();
  continue_button = detail::default_button("&Continue", "continue_button", this);
  cancel_button = detail::cancel_button(this);

  // The text field's drop-down takes the place of the layer field's.
  auto* fields = new QGridLayout;
  fields->addWidget(status_labels[2], 0, 0);
  fields->addWidget(layer_field_combo, 0, 1);
  fields->addWidget(text_field_combo, 0, 1);
  fields->setColumnStretch(1, 1);
  QSizePolicy keep = entries_list->sizePolicy();
  // The hidden list keeps its space, so the dialog does not change its layout when values appear
  // or disappear.
  keep.setRetainSizeWhenHidden(true);
  entries_list->setSizePolicy(keep);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_labels[0]);
  layout->addWidget(status_labels[1]);
  layout->addLayout(fields);
  layout->addWidget(entries_list, 1);
  layout->addLayout(detail::right_aligned({continue_button, cancel_button}));

  // The first item added makes itself current. As the handlers are connected only further down,
  // this does not overwrite the stored layer index before it is read.
  for (const auto& name : m_selection.field_names()) layer_field_combo->addItem(display_text(name));
  const int chosen = m_selection.layer_index();
  // A stored index outside the list falls back to the first field: 5 with three fields gives 0.
  // With no fields it is -1.
  layer_field_combo->setCurrentIndex(chosen >= 0 && chosen < layer_field_combo->count() ? chosen : (layer_field_combo->count() ? 0 : -1));
  // Written back by hand, as no handler is connected yet to pass on a corrected index.
  m_selection.set_layer_index(layer_field_combo->currentIndex());
  show_values(m_selection.visible_list());

  connect(layer_field_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_selection.set_layer_index(index);
    show_values(m_selection.visible_list());
  });
  connect(text_field_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_selection.set_text_index(index);
    show_values(m_selection.visible_list());  // "(None)" shows no list
  });
  connect(continue_button, &QPushButton::clicked, this, &FieldSelectionDialog::continue_clicked);
}

// A negative field means there is nothing to show, and the list is hidden.
void FieldSelectionDialog::show_values(int field) {
  entries_list->clear();
  if (field < 0) {
    entries_list->hide();
    return;
  }
  QStringList values;
  for (const auto& v : m_selection.values(field)) values << display_text(v);
  entries_list->addItems(values);
  entries_list->show();
}

void FieldSelectionDialog::continue_clicked() {
  // Read before advance, which moves the selection on; afterwards the first press could not be
  // told from the second.
  const bool second_press = m_selection.second_stage();
  m_selection.advance();
  if (second_press) {
    accept();
    return;
  }
  {
    // Clearing and filling change the current index, and each change would reach the handler as if
    // the user had chosen a text field. The blocker ends with this block, so later choices get
    // through.
    const QSignalBlocker quiet(text_field_combo);
    text_field_combo->clear();
    for (const auto& choice : m_selection.text_choices()) text_field_combo->addItem(display_text(choice));
    // Adding the first item selected it, so the choice is taken back to none.
    text_field_combo->setCurrentIndex(-1);
    text_field_combo->clearEditText();
  }
  // The handler did not hear of the reset above, so the selection is told directly.
  m_selection.set_text_index(-1);
  // Nothing is chosen yet: the layer field's values do not belong under the text field.
  show_values(m_selection.visible_list());
  // Both drop-downs share one grid cell, so one has to be hidden when the other is shown.
  layer_field_combo->hide();
  text_field_combo->show();
  status_labels[1]->setText("If there is a text field in the DBF file, select it now, otherwise select continue.");
  status_labels[2]->setText("Text Field Name:");
}

}  // namespace quillon
