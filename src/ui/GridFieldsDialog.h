#pragma once
// GridFieldsDialog: the township, range and section fields of the grid writer's table.
#include <QDialog>
#include <string>
#include <vector>

#include "core/Services.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillon {

class GridFieldsDialog : public QDialog {
  Q_OBJECT
 public:
  GridFieldsDialog(std::vector<std::string> field_names, QWidget* owner);

  QLabel* heading_label;
  QComboBox* township_combo;
  QComboBox* range_combo;
  QComboBox* section_combo;
  QPushButton* continue_button;

  /// The fields chosen in the three boxes; a box without a choice gives no field.
  TownshipRangeFields fields() const;

 private:
  std::string chosen(const QComboBox* box) const;

  std::vector<std::string> m_names;
};

}  // namespace quillon
