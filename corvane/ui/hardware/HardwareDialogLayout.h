#pragma once
// Layout helpers the hardware dialogs share: the OK and Cancel buttons (control ids 1 and 2, from
// IdDialog.h) and the Windows-1252 conversion of record labels. UI thread.

#include "corvane/ui/base/IdDialog.h"

#include <QString>
#include <string>

namespace corvane {

// Record labels are 8-bit texts; Latin-1 is the part of Windows-1252 an edit can round-trip here.
QString labelText(const std::string& label);
std::string labelBytes(const QString& text);

} // namespace corvane
