/*
 * Shows one row per layer with a drop-down of descriptions and passes the choices to the
 * LayerMatching object that holds them. create() has to succeed before the dialog is displayed: it
 * loads the matching, builds the rows and sizes the window. A choice made in a row goes into the
 * matching at once, while the assign buttons change the matching first and show_choices() then
 * copies the result into the rows. Errors from the assign and closing steps are kept until the
 * caller asks for them with rethrow_error().
 */
#include "ui/LayerMatchingDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>
#include <utility>

#include "ui/DialogParts.h"
#include "ui/QtServices.h"
#include "ui/TextDisplay.h"

namespace quillon {

LayerMatchingDialog::LayerMatchingDialog(QtServices& services, QWidget* owner) : QDialog(owner), m_services(services) {
  setObjectName("LayerMatchingDialog");
  setWindowTitle("Layer Name Matching");
  intro_label = detail::bold_label("Layer Name Matching", this);
  layer_heading_label = new QLabel("DXF Layer Name", this);
  layer_heading_label->setObjectName("layer_heading_label");
  code_heading_label = new QLabel("CDF Entity Type", this);
  code_heading_label->setObjectName("code_heading_label");

  // The rows scroll inside the frame when they do not fit on the screen.
  rows_area = new QScrollArea(this);
  rows_area->setObjectName("rows_area");
  rows_area->setWidgetResizable(true);
  rows_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget(rows_area);
  m_rows = new QGridLayout(rows);
  m_rows->setColumnStretch(1, 1);
  m_rows->setAlignment(Qt::AlignTop);
  rows_area->setWidget(rows);
  m_descriptions = new QStringListModel(this);

  // The frame only holds the rows: Tab goes from the last row straight to the buttons.
  rows_area->setFocusPolicy(Qt::NoFocus);

  smart_assign_button = new QPushButton("Smart &Assign", this);
  smart_assign_button->setObjectName("smart_assign_button");
  // Buttons in a QDialog are auto-default, so one with the focus would take Enter; turned off,
  // Enter stays with the dialog's default button.
  smart_assign_button->setAutoDefault(false);
  assign_types_button = new QPushButton("Assign &Types", this);
  assign_types_button->setObjectName("assign_types_button");
  assign_types_button->setAutoDefault(false);
  done_button = detail::default_button("&Continue", "done_button", this);
  cancel_button = detail::cancel_button(this);

  auto* headings = new QHBoxLayout;
  headings->setSpacing(m_rows->horizontalSpacing());
  headings->addWidget(layer_heading_label);
  headings->addWidget(code_heading_label, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(smart_assign_button);
  buttons->addWidget(assign_types_button);
  buttons->addStretch();
  buttons->addWidget(done_button);
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro_label);
  layout->addLayout(headings);
  layout->addWidget(rows_area, 1);
  layout->addLayout(buttons);

  connect(smart_assign_button, &QPushButton::clicked, this, [this] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // guarded() catches what the step throws, so the rows are still refreshed and the wait cursor
    // is still taken away after a failure.
    guarded([this] { m_matching.smart_assign(); });
    show_choices();
    QApplication::restoreOverrideCursor();
  });
  connect(assign_types_button, &QPushButton::clicked, this, [this] {
    guarded([this] { m_matching.assign_types(); });
    show_choices();
  });
  connect(done_button, &QPushButton::clicked, this, &QDialog::accept);
}

template <typename F>
void LayerMatchingDialog::guarded(F&& step) {
  try {
    step();
  } catch (...) {
    // The first error is kept, and a later one does not replace it.
    if (!m_error) m_error = std::current_exception();
  }
}

void LayerMatchingDialog::rethrow_error() {
  // The exchange empties m_error before the throw, so a second call does not raise the same error
  // again.
  if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

bool LayerMatchingDialog::create(Collection& layers, Collection& codes, const std::string& heading, const std::string& app,
                       CodeTable& table) {
  // The matching is loaded first, because the heading, the descriptions and the rows below are
  // read from it.
  if (!m_matching.create(layers, codes, heading, app, table, m_services)) return false;
  if (!m_matching.heading().empty()) layer_heading_label->setText(display_text(m_matching.heading()));
  QStringList descriptions;
  for (const auto& d : m_matching.descriptions()) descriptions << display_text(d);
  m_descriptions->setStringList(descriptions);
  for (int row = 0; row < m_matching.row_count(); ++row) add_row(row);
  set_tab_order();
  show_choices();
  fit_to_screen();
  return true;
}

void LayerMatchingDialog::add_row(int row) {
  auto* label = new QLabel(display_text(m_matching.row_layer(row)));
  label->setObjectName(QString("LblLyrName%1").arg(row));
  label->setTextFormat(Qt::PlainText);
  auto* combo = new QComboBox;
  combo->setObjectName(QString("cboCode%1").arg(row));
  // Every row offers the same descriptions; one list serves them all.
  combo->setModel(m_descriptions);
  combo->setMinimumContentsLength(24);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_rows->addWidget(label, row, 0);
  m_rows->addWidget(combo, row, 1);
  layer_name_labels.push_back(label);
  code_combos.push_back(combo);
  // Connected after setModel(), which selects the first item of a filled list by itself; connected
  // earlier, that would overwrite the description the matching holds for the row.
  connect(combo, &QComboBox::currentIndexChanged, this, [this, row](int index) {
    const auto& all = m_matching.descriptions();
    m_matching.set_row_description(row, index >= 0 && index < static_cast<int>(all.size())
                                          ? all[static_cast<std::size_t>(index)]
                                          : std::string());
  });
}

void LayerMatchingDialog::set_tab_order() {
  // The rows top to bottom, then the buttons left to right.
  std::vector<QWidget*> order(code_combos.begin(), code_combos.end());
  for (QWidget* button : {static_cast<QWidget*>(smart_assign_button), static_cast<QWidget*>(assign_types_button),
                          static_cast<QWidget*>(done_button), static_cast<QWidget*>(cancel_button)})
    order.push_back(button);
  // Each call adds one link to the chain: with two rows, the first combo leads to the second, the
  // second to Smart Assign, and so on to Cancel. The rows must already be in the layout, as both
  // widgets have to belong to the same window.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  if (!code_combos.empty()) code_combos.front()->setFocus();
}

void LayerMatchingDialog::show_choices() {
  const auto& all = m_matching.descriptions();
  for (int row = 0; row < static_cast<int>(code_combos.size()); ++row) {
    const std::string& chosen = m_matching.row_description(row);
    // An empty description, or one not in the list, stays at -1 and the row shows no choice.
    int index = -1;
    if (!chosen.empty())
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == chosen) {
          index = static_cast<int>(i);
          break;
        }
    QComboBox* combo = code_combos[static_cast<std::size_t>(row)];
    // Without the blocker the combo would send the index back, and a description missing from the
    // list would be stored as empty.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
  }
}

void LayerMatchingDialog::fit_to_screen() {
  // The rows are shown whole while the dialog stays within 90% of the screen's height; beyond
  // that the dialog takes 75% of it and the rows scroll.
  // The headings stand over their columns.
  int names_width = layer_heading_label->sizeHint().width() - rows_area->frameWidth() - m_rows->contentsMargins().left();
  for (const QLabel* label : layer_name_labels) names_width = std::max(names_width, label->sizeHint().width());
  m_rows->setColumnMinimumWidth(0, names_width);
  // The heading stands outside the frame, so it is wider than the column by the frame and the left
  // margin that push the rows in.
  layer_heading_label->setFixedWidth(names_width + rows_area->frameWidth() + m_rows->contentsMargins().left());

  QWidget* rows = rows_area->widget();
  const int content = rows->sizeHint().height() + 2 * rows_area->frameWidth();
  rows_area->setMinimumWidth(rows->sizeHint().width() + rows_area->verticalScrollBar()->sizeHint().width() +
                         2 * rows_area->frameWidth());
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screen_height = where ? where->availableGeometry().height() : 768;
  // Asking for the full height of the rows first makes sizeHint() below tell how high the dialog
  // would be without scrolling.
  rows_area->setMinimumHeight(content);
  const int whole = sizeHint().height();
  if (whole > screen_height * 9 / 10) {
    // On a screen 1000 high, a dialog of 1200 with 1000 of rows is over the limit of 900: the rows
    // give up 1200 - 750 = 450 and keep 550, and the dialog becomes 750 high.
    rows_area->setMinimumHeight(std::max(content - (whole - screen_height * 3 / 4), 0));
    resize(width(), screen_height * 3 / 4);
  }
}

void LayerMatchingDialog::closeEvent(QCloseEvent* event) {
  // The close box is Cancel, as Esc is: the run ends and no match is stored.
  done(QDialog::Rejected);
  event->accept();
}

void LayerMatchingDialog::done(int result) {
  // m_closed keeps a second accepted call from closing the matching again. A rejected dialog
  // passes this block by, so close() is not called for it.
  if (!m_closed && result == QDialog::Accepted) {
    m_closed = true;
    guarded([this] { m_matching.close(); });
  }
  QDialog::done(result);
}

}  // namespace quillon
