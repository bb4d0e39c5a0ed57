#pragma once
// Layout helpers the hardware dialogs share: the OK and Cancel buttons (control ids 1 and 2) and
// the Windows-1252 conversion of record labels. UI thread.

#include <QString>
#include <string>

class QBoxLayout;
class QDialog;

namespace corvane {

void addOkCancel(QDialog* dialog, QBoxLayout* layout);
// Record labels are 8-bit texts; Latin-1 is the part of Windows-1252 an edit can round-trip here.
QString labelText(const std::string& label);
std::string labelBytes(const QString& text);

} // namespace corvane
