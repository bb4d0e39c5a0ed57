#pragma once
// The bar layout (docking, order and visibility of toolbars and dialog bars) of a main window, kept in
// the application's profile under section "Toolbar State" as the window's saved-state block. Other
// sections of the profile are kept. UI thread only.

#include <string>

class QMainWindow;

namespace corvane {

// False (with the reason logged) when the profile cannot be written.
bool SaveBarState(const QMainWindow& window, const std::string& applicationName);
// False when no saved layout exists or Qt refuses it; the bars then stay as they are.
bool RestoreBarState(QMainWindow& window, const std::string& applicationName);

} // namespace corvane
