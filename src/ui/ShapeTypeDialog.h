#pragma once
// ShapeTypeDialog: the one shape type a new Shapefile output holds.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace quillon {

class ShapeTypeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ShapeTypeDialog(QWidget* owner);

  QLabel* title_label;
  QLabel* text_label;
  QRadioButton* point_option;
  QRadioButton* polyline_option;
  QPushButton* continue_button;
  QPushButton* cancel_button;  // and Esc and the close box: the run ends

  /// 1 with "Points or Text" selected, else 3.
  int shape_type() const;
};

}  // namespace quillon
