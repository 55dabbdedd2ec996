#pragma once
// LayerMatchingDialog, "Layer Name Matching": one row per layer name with a drop-down of the entity-code
// table's descriptions. The choices, Smart Assign, Assign Types and the closing live in
// LayerMatching; the window shows them.
#include <QDialog>
#include <exception>
#include <string>
#include <vector>

#include "core/LayerMatching.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStringListModel;
class QGridLayout;

namespace quillon {

class QtServices;

class LayerMatchingDialog : public QDialog {
  Q_OBJECT
 public:
  LayerMatchingDialog(QtServices& services, QWidget* owner);

  /// Sets the dialog up over the reader's collections; false, and nothing shown, without layers.
  bool create(Collection& layers, Collection& codes, const std::string& heading, const std::string& app,
              CodeTable& table);

  QLabel* intro_label;
  QLabel* layer_heading_label;
  QLabel* code_heading_label;
  QScrollArea* rows_area;
  std::vector<QLabel*> layer_name_labels;
  std::vector<QComboBox*> code_combos;
  QPushButton* smart_assign_button;
  QPushButton* assign_types_button;
  QPushButton* done_button;
  QPushButton* cancel_button;  // and Esc and the close box: the run ends

  /// Continue writes the codes back and stores the matches; Cancel leaves both alone.
  void done(int result) override;
  /// Raises, after the modal display, an error that arose while the dialog was open.
  void rethrow_error();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void add_row(int row);
  void set_tab_order();
  void show_choices();
  void fit_to_screen();
  // Errors may not leave through the window system's event loop: kept until the display returns.
  template <typename F>
  void guarded(F&& step);

  QtServices& m_services;
  LayerMatching m_matching;
  QStringListModel* m_descriptions;
  QGridLayout* m_rows;
  bool m_closed = false;
  std::exception_ptr m_error;
};

}  // namespace quillon
