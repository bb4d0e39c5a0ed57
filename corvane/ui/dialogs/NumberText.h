#pragma once
// The text a dialog edit shows for a double: the shortest of 15 or 17 significant digits ("%.15g",
// "%.17g", C locale) that reads back as the same value, so OK without edits stores what was loaded.

#include <QString>

namespace corvane {

QString numberText(double value);

} // namespace corvane
