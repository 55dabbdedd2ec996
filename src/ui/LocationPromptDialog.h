#pragma once
// LocationPromptDialog: where a file the program needs is (a code table), typed or chosen with Browse.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class QtServices;

class LocationPromptDialog : public QDialog {
  Q_OBJECT
 public:
  LocationPromptDialog(QtServices& services, const QString& title, const QString& text, const QString& initial,
                       QWidget* owner);

  QLabel* text_label;
  QLineEdit* path_edit;
  QPushButton* browse_button;
  QPushButton* ok_button;
  QPushButton* cancel_button;

  /// The path typed or chosen.
  std::string path() const;

 private:
  void browse();

  QtServices& m_services;
};

}  // namespace quillon
