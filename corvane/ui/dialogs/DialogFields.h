#pragma once
// Small helpers the axis, cursor, TDR and marker dialogs share: C-locale number texts for edits and
// the class library's number check (a refusal names the field and keeps the dialog open). UI thread.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace corvane {

// The text as the C library's conversion reads it: leading number, 0 when there is none.
double textToDouble(const QString& text);
// A whole-field number check: true and `value` set when the edit holds exactly one number; otherwise
// "Please enter a number." (when the dialog is on screen) and false.
bool readNumberField(QWidget* dialog, QLineEdit* edit, double& value);
// A combo box filled with `items` (a null-terminated list).
QComboBox* makeList(const char* const* items);
QComboBox* makeDigitList(int first, int last, bool withAuto);

} // namespace corvane
