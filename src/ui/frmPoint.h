#pragma once
// frmPoint: asked once per CDF output when the first point entity arrives.
#include <QDialog>

#include "core/Services.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace quillon {

class frmPoint : public QDialog {
  Q_OBJECT
 public:
  explicit frmPoint(QWidget* owner);

  QLabel* lblText;
  QRadioButton* Opt2ndOut;
  QRadioButton* OptIgnore;
  QPushButton* cmdContinue;

  /// False until the user pressed Continue.
  bool Created() const { return m_created; }
  /// The option selected (a second file unless Ignore was chosen).
  PointEntities Choice() const;

 private:
  bool m_created = false;
};

}  // namespace quillon
