#pragma once
// fDBFSel, "DBF Fields": the attribute field that names the layers, then the one that holds text.
// The lists and choices live in the FieldSelection; the window shows them.
#include <QDialog>
#include <array>

#include "core/FieldSelection.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quillon {

class fDBFSel : public QDialog {
  Q_OBJECT
 public:
  fDBFSel(FieldSelection& selection, QWidget* owner);

  std::array<QLabel*, 3> Stat{};
  QComboBox* cboLayer;
  QComboBox* cbotxtfield;
  /// The value list of the field chosen; one list shows the values of each field in turn.
  QListWidget* lstEntries;
  QPushButton* cmdCont;

 private:
  void cmdCont_Click();
  void show_values(int field);

  FieldSelection& m_selection;
};

}  // namespace quillon
