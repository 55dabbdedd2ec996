#include "ui/DialogParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon::detail {

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLabel* WrappedLabel(const QString& text, int characters, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setMinimumWidth(label->fontMetrics().averageCharWidth() * characters);
  return label;
}

QGroupBox* OptionFrame(QWidget* parent, std::initializer_list<QRadioButton*> options) {
  auto* frame = new QGroupBox(parent);
  auto* layout = new QVBoxLayout(frame);
  for (QRadioButton* option : options) layout->addWidget(option);
  return frame;
}

QRadioButton* NamedOption(const QString& text, const char* name, QWidget* parent) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(name);
  return option;
}

QPushButton* DefaultButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setDefault(true);
  return button;
}

QHBoxLayout* RightAligned(QPushButton* button) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(button);
  return row;
}

}  // namespace quillon::detail
