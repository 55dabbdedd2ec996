#pragma once
// FieldSelectionDialog, "DBF Fields": the attribute field that names the layers, then the one that holds text.
// The lists and choices live in the FieldSelection; the window shows them.
#include <QDialog>
#include <array>

#include "core/FieldSelection.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quillon {

class FieldSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  FieldSelectionDialog(FieldSelection& selection, QWidget* owner);

  std::array<QLabel*, 3> status_labels{};
  QComboBox* layer_field_combo;
  QComboBox* text_field_combo;
  /// The value list of the field chosen; one list shows the values of each field in turn.
  QListWidget* entries_list;
  QPushButton* continue_button;
  QPushButton* cancel_button;  // and Esc and the close box: the run ends

 private:
  void continue_clicked();
  void show_values(int field);

  FieldSelection& m_selection;
};

}  // namespace quillon
