#pragma once
// frmESRIType: the one shape type a new Shapefile output holds.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace quillon {

class frmESRIType : public QDialog {
  Q_OBJECT
 public:
  explicit frmESRIType(QWidget* owner);

  QLabel* lblTitle;
  QLabel* lblText;
  QRadioButton* optPoint;
  QRadioButton* optPolyline;
  QPushButton* cmdContinue;

  /// 1 when Continue was pressed with "Points or Text" selected, else 3 (the close box keeps Polyline).
  int ShapeType() const;
};

}  // namespace quillon
