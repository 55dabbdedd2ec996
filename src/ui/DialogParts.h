#pragma once
// Pieces the program's dialogs are built from, so they look alike.
#include <QString>
#include <initializer_list>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillon::detail {

/// A title line in bold.
QLabel* bold_label(const QString& text, QWidget* parent);
/// A paragraph that wraps at about the given number of characters.
QLabel* wrapped_label(const QString& text, int characters, QWidget* parent);
/// A frame holding mutually exclusive options, one above the other.
QGroupBox* option_frame(QWidget* parent, std::initializer_list<QRadioButton*> options);
/// An option button with its control name.
QRadioButton* named_option(const QString& text, const char* name, QWidget* parent);
/// The dialog's default button with its control name.
QPushButton* default_button(const QString& text, const char* name, QWidget* parent);
/// A row that holds one button at its right end.
QHBoxLayout* right_aligned(QPushButton* button);
/// A row of buttons at its right end, in order.
QHBoxLayout* right_aligned(std::initializer_list<QPushButton*> buttons);
/// The Cancel button of one of the run's questions: it (and Esc) rejects the dialog.
QPushButton* cancel_button(QDialog* dialog);

}  // namespace quillon::detail
