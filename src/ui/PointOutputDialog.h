#pragma once
// PointOutputDialog: asked once per CDF output when the first point entity arrives.
#include <QDialog>

#include "core/Services.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace quillon {

class PointOutputDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PointOutputDialog(QWidget* owner);

  QLabel* text_label;
  QRadioButton* pts_file_option;
  QRadioButton* ignore_option;
  QPushButton* continue_button;
  QPushButton* cancel_button;  // and Esc and the close box: the run ends

  /// False until the user pressed Continue.
  bool created() const { return m_created; }
  /// The option selected (a second file unless Ignore was chosen).
  PointEntities choice() const;

 private:
  bool m_created = false;
};

}  // namespace quillon
