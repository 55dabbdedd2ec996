/*
 * Shows one row per layer with a combo box for its entity type, and lets the user fill the rows by
 * hand or with two assigning buttons. The matching object holds the choices: combo boxes write
 * into it as they change, and show_choices copies its state back after a button has altered it.
 * Create must succeed before the window is shown, since it builds the rows. Errors raised in
 * button handlers or on closing are kept, and the caller gets them from RethrowError once the
 * dialog has ended.
 */
#include "ui/frmLayers.h"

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

frmLayers::frmLayers(QtServices& services, QWidget* owner) : QDialog(owner), m_services(services) {
  setObjectName("frmLayers");
  setWindowTitle("Layer Name Matching");
  Label2 = detail::BoldLabel("Layer Name Matching", this);
  lblDXFName = new QLabel("DXF Layer Name", this);
  lblDXFName->setObjectName("lblDXFName");
  lblCDFName = new QLabel("CDF Entity Type", this);
  lblCDFName->setObjectName("lblCDFName");

  // The rows scroll inside the frame when they do not fit on the screen.
  Frame = new QScrollArea(this);
  Frame->setObjectName("Frame");
  Frame->setWidgetResizable(true);
  Frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget(Frame);
  m_rows = new QGridLayout(rows);
  m_rows->setColumnStretch(1, 1);
  m_rows->setAlignment(Qt::AlignTop);
  Frame->setWidget(rows);
  m_descriptions = new QStringListModel(this);

  SmartAss = new QPushButton("Smart Assign", this);
  SmartAss->setObjectName("SmartAss");
  // In a dialog a push button is an auto-default one and would take Enter when focused; turning
  // that off leaves Enter to Continue.
  SmartAss->setAutoDefault(false);
  AssCodes = new QPushButton("Assign Types", this);
  AssCodes->setObjectName("AssCodes");
  AssCodes->setAutoDefault(false);
  cmdDone = detail::DefaultButton("C&ontinue", "cmdDone", this);

  auto* headings = new QHBoxLayout;
  headings->setSpacing(m_rows->horizontalSpacing());
  headings->addWidget(lblDXFName);
  headings->addWidget(lblCDFName, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SmartAss);
  buttons->addWidget(AssCodes);
  buttons->addStretch();
  buttons->addWidget(cmdDone);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label2);
  layout->addLayout(headings);
  layout->addWidget(Frame, 1);
  layout->addLayout(buttons);

  connect(SmartAss, &QPushButton::clicked, this, [this] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // guarded swallows the exception here, so the wait cursor is restored below even when the
    // assignment fails.
    guarded([this] { m_matching.SmartAssign(); });
    show_choices();
    QApplication::restoreOverrideCursor();
  });
  connect(AssCodes, &QPushButton::clicked, this, [this] {
    guarded([this] { m_matching.AssignTypes(); });
    show_choices();
  });
  connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs a step and stores its exception, because exceptions must not travel through Qt's event
// loop. The first error is kept; later ones are dropped, as they may only follow from it.
template <typename F>
void frmLayers::guarded(F&& step) {
  try {
    step();
  } catch (...) {
    if (!m_error) m_error = std::current_exception();
  }
}

void frmLayers::RethrowError() {
  // The stored error is cleared before it is thrown, so a second call returns quietly.
  if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

bool frmLayers::Create(Collection& layers, Collection& codes, const std::string& heading, const std::string& app,
                       CDFMap& table) {
  // On failure no row has been built yet, and the caller should not show the dialog.
  if (!m_matching.Create(layers, codes, heading, app, table, m_services)) return false;
  if (!m_matching.Heading().empty()) lblDXFName->setText(DisplayText(m_matching.Heading()));
  QStringList descriptions;
  for (const auto& d : m_matching.Descriptions()) descriptions << DisplayText(d);
  // The shared list is filled before the rows are added and before show_choices looks up indexes
  // in it.
  m_descriptions->setStringList(descriptions);
  for (int row = 0; row < m_matching.RowCount(); ++row) add_row(row);
  show_choices();
  fit_to_screen();
  return true;
}

void frmLayers::add_row(int row) {
  auto* label = new QLabel(DisplayText(m_matching.RowLayer(row)));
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
  LblLyrName.push_back(label);
  cboCode.push_back(combo);
  // Connected after the model is set, so an item the combo box selects by itself at that moment is
  // not stored as the user's choice. An index of -1 stores an empty description.
  connect(combo, &QComboBox::currentIndexChanged, this, [this, row](int index) {
    const auto& all = m_matching.Descriptions();
    m_matching.SetRowDescription(row, index >= 0 && index < static_cast<int>(all.size())
                                          ? all[static_cast<std::size_t>(index)]
                                          : std::string());
  });
}

void frmLayers::show_choices() {
  const auto& all = m_matching.Descriptions();
  for (int row = 0; row < static_cast<int>(cboCode.size()); ++row) {
    const std::string& chosen = m_matching.RowDescription(row);
    // Stays -1, an empty box, for a row without a description or with one that is not in the list.
    // Among equal descriptions the first is taken.
    int index = -1;
    if (!chosen.empty())
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == chosen) {
          index = static_cast<int>(i);
          break;
        }
    QComboBox* combo = cboCode[static_cast<std::size_t>(row)];
    // Without the blocker, setting the index would write back into the matching, and a description
    // missing from the list would be replaced by an empty one.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
  }
}

void frmLayers::fit_to_screen() {
  // The rows are shown whole while the dialog stays within 90% of the screen's height; beyond
  // that the dialog takes 75% of it and the rows scroll.
  // The headings stand over their columns.
  int names_width = lblDXFName->sizeHint().width() - Frame->frameWidth() - m_rows->contentsMargins().left();
  for (const QLabel* label : LblLyrName) names_width = std::max(names_width, label->sizeHint().width());
  m_rows->setColumnMinimumWidth(0, names_width);
  lblDXFName->setFixedWidth(names_width + Frame->frameWidth() + m_rows->contentsMargins().left());

  QWidget* rows = Frame->widget();
  const int content = rows->sizeHint().height() + 2 * Frame->frameWidth();
  Frame->setMinimumWidth(rows->sizeHint().width() + Frame->verticalScrollBar()->sizeHint().width() +
                         2 * Frame->frameWidth());
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  // 768 stands in for the height when no screen is known.
  const int screen_height = where ? where->availableGeometry().height() : 768;
  Frame->setMinimumHeight(content);
  const int whole = sizeHint().height();
  if (whole > screen_height * 9 / 10) {
    // On a screen 1000 high, with rows of 1200 and a whole dialog of 1400, the limit of 900 is
    // passed. The frame's minimum becomes 1200 - (1400 - 750) = 550, which with the 200 around it
    // makes the 750 set below.
    Frame->setMinimumHeight(std::max(content - (whole - screen_height * 3 / 4), 0));
    resize(width(), screen_height * 3 / 4);
  }
}

void frmLayers::closeEvent(QCloseEvent* event) {
  // The close box is Continue: there is no cancel.
  done(QDialog::Rejected);
  event->accept();
}

// Continue, Esc and the close box all end here, as accept and reject call done. m_closed makes
// sure the matching is closed once, even if done is entered again.
void frmLayers::done(int result) {
  if (!m_closed) {
    m_closed = true;
    guarded([this] { m_matching.Close(); });
  }
  // Runs even when Close has failed, so the dialog still ends and the stored error can be rethrown
  // afterwards.
  QDialog::done(result);
}

}  // namespace quillon
