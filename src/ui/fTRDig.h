#pragma once
// fTRDig: the township, range and section fields of the grid writer's table.
#include <QDialog>
#include <string>
#include <vector>

#include "core/Services.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace quillon {

class fTRDig : public QDialog {
  Q_OBJECT
 public:
  fTRDig(std::vector<std::string> field_names, QWidget* owner);

  QLabel* lblHeading;
  QComboBox* Twp;
  QComboBox* Rge;
  QComboBox* Sec;
  QPushButton* cmdCont;

  /// The fields chosen in the three boxes; a box without a choice gives no field.
  TownshipRangeFields Fields() const;

 private:
  std::string chosen(const QComboBox* box) const;

  std::vector<std::string> m_names;
};

}  // namespace quillon
