/*
 * Leads the user through two choices in one window: first the field that names the layers, then
 * the field that holds text. Each change of a combo box is written to the FieldSelection at once,
 * and the value list is refilled from what it reports as visible. The first Continue switches the
 * window to the text field, the second accepts the dialog. The selection is held by reference and
 * must outlive the window.
 */
#include "ui/fDBFSel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/TextDisplay.h"

namespace quillon {

fDBFSel::fDBFSel(FieldSelection& selection, QWidget* owner) : QDialog(owner), m_selection(selection) {
  setObjectName("fDBFSel");
  setWindowTitle("DBF Fields");
  Stat[0] = detail::BoldLabel("DBF Fields", this);
  Stat[1] = detail::WrappedLabel(
      "Which attribute from the DBF file would you like to use to distinguish the entities in the output file?", 50,
      this);
  Stat[2] = new QLabel("Layer Name Field: ", this);
  cboLayer = new QComboBox(this);
  cboLayer->setObjectName("cboLayer");
  cboLayer->setMinimumContentsLength(16);
  cbotxtfield = new QComboBox(this);
  cbotxtfield->setObjectName("cbotxtfield");
  cbotxtfield->setEditable(true);
  cbotxtfield->setInsertPolicy(QComboBox::NoInsert);
  cbotxtfield->setEditText("cbotxtField");
  cbotxtfield->setMinimumContentsLength(16);
  cbotxtfield->hide();
  lstEntries = new QListWidget(this);
  lstEntries->setObjectName("lstEntries");
  lstEntries->setSelectionMode(QAbstractItemView::NoSelection);
  lstEntries->hide();
  cmdCont = detail::DefaultButton("Continue", "cmdCont", this);

  // The text field's drop-down takes the place of the layer field's.
  auto* fields = new QGridLayout;
  fields->addWidget(Stat[2], 0, 0);
  fields->addWidget(cboLayer, 0, 1);
  fields->addWidget(cbotxtfield, 0, 1);
  fields->setColumnStretch(1, 1);
  QSizePolicy keep = lstEntries->sizePolicy();
  // The hidden list keeps its space, so the window's layout does not jump when the values appear
  // or vanish.
  keep.setRetainSizeWhenHidden(true);
  lstEntries->setSizePolicy(keep);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Stat[0]);
  layout->addWidget(Stat[1]);
  layout->addLayout(fields);
  layout->addWidget(lstEntries, 1);
  layout->addLayout(detail::RightAligned(cmdCont));

  for (const auto& name : m_selection.FieldNames()) cboLayer->addItem(DisplayText(name));
  const int chosen = m_selection.LayerIndex();
  // An index outside the list falls back to the first field: with 4 fields, 7 becomes 0. With no
  // fields it is -1.
  cboLayer->setCurrentIndex(chosen >= 0 && chosen < cboLayer->count() ? chosen : (cboLayer->count() ? 0 : -1));
  // Written back so the selection agrees with the box after a fallback. The signals are connected
  // further down, so this first setup does not run their handlers.
  m_selection.SetLayerIndex(cboLayer->currentIndex());
  show_values(m_selection.VisibleList());

  connect(cboLayer, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_selection.SetLayerIndex(index);
    show_values(m_selection.VisibleList());
  });
  connect(cbotxtfield, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_selection.SetTextIndex(index);
    show_values(m_selection.VisibleList());  // "(None)" shows no list
  });
  connect(cmdCont, &QPushButton::clicked, this, &fDBFSel::cmdCont_Click);
}

void fDBFSel::show_values(int field) {
  lstEntries->clear();
  // A negative field means there is nothing to show; the old values are already cleared by then.
  if (field < 0) {
    lstEntries->hide();
    return;
  }
  QStringList values;
  for (const auto& v : m_selection.Values(field)) values << DisplayText(v);
  lstEntries->addItems(values);
  lstEntries->show();
}

void fDBFSel::cmdCont_Click() {
  // Read before Continue(), which can move the selection to its next stage; read afterwards, the
  // first press could pass for the second.
  const bool second_press = m_selection.SecondStage();
  m_selection.Continue();
  if (second_press) {
    accept();
    return;
  }
  {
    // Refilling the box changes its current index, and unblocked signals would report those
    // passing values to the selection as choices.
    const QSignalBlocker quiet(cbotxtfield);
    cbotxtfield->clear();
    for (const auto& choice : m_selection.TextChoices()) cbotxtfield->addItem(DisplayText(choice));
    cbotxtfield->setCurrentIndex(-1);
    cbotxtfield->clearEditText();
  }
  // The blocked signals told the selection nothing, so the empty choice is set by hand.
  m_selection.SetTextIndex(-1);
  cboLayer->hide();
  cbotxtfield->show();
  Stat[1]->setText("If there is a text field in the DBF file, select it now, otherwise select continue.");
  Stat[2]->setText("Text Field Name:");
}

}  // namespace quillon
