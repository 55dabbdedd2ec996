#pragma once
// ShapeTypeDialog: the one shape type a new Shapefile output holds, or Both: a second set beside
// it for the points and texts.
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
  QRadioButton* both_option;
  QPushButton* continue_button;
  QPushButton* cancel_button;  // and Esc and the close box: the run ends

  /// The shape_choice of the option selected when Continue was pressed; Polyline when the dialog
  /// was not accepted (the run ends then).
  int shape_type() const;
};

}  // namespace quillon
