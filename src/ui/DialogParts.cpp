/*
 * Creates labels, buttons, frames and button rows with the settings the dialogs share. The widgets
 * get the given parent, which owns them under Qt's rules, while a row from right_aligned has no
 * parent until the caller adds it to a layout.
 */
#include "ui/DialogParts.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon::detail {

QLabel* bold_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* wrapped_label(const QString& text, int characters, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  // A wrapping label could otherwise shrink to a narrow column; at an average of 7 pixels, 50
  // characters give a minimum of 350.
  label->setMinimumWidth(label->fontMetrics().averageCharWidth() * characters);
  return label;
}

QGroupBox* option_frame(QWidget* parent, std::initializer_list<QRadioButton*> options) {
  auto* frame = new QGroupBox(parent);
  auto* layout = new QVBoxLayout(frame);
  // The layout makes the frame the parent of each button, and Qt keeps radio buttons with the same
  // parent mutually exclusive.
  for (QRadioButton* option : options) layout->addWidget(option);
  return frame;
}

QRadioButton* named_option(const QString& text, const char* name, QWidget* parent) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(name);
  return option;
}

QPushButton* default_button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setDefault(true);
  return button;
}

// The braces select the list overload; without them this function would call itself.
QHBoxLayout* right_aligned(QPushButton* button) { return right_aligned({button}); }

QHBoxLayout* right_aligned(std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  // The stretch comes first, so it takes the spare width on the left.
  row->addStretch();
  for (QPushButton* button : buttons) row->addWidget(button);
  return row;
}

QPushButton* cancel_button(QDialog* dialog) {
  auto* button = new QPushButton("Ca&ncel", dialog);
  button->setObjectName("cancel_button");
  // Keeps Enter with the default button even while Cancel has the focus.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
  return button;
}

}  // namespace quillon::detail
