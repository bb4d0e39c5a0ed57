/*
 * Stores and reloads the main window's bar layout as one binary value in the application's
 * profile. Both functions use the same section, key and version, so after a change to one of
 * these, layouts saved earlier are no longer restored.
 */
#include "corvane/ui/base/BarState.h"

#include "corvane/res/StringTable.h"
#include "platform/base/Log.h"
#include "platform/profile/Profile.h"

#include <QByteArray>
#include <QMainWindow>

namespace corvane {

namespace {

constexpr int kToolbarStateSection = 187; // "Toolbar State"
constexpr const char* kStateKey = "Layout";
// Version stamp of the layout block; a block of another version is ignored.
constexpr int kLayoutVersion = 1;

} // namespace

bool SaveBarState(const QMainWindow& window, const std::string& applicationName)
{
    Profile profile(Profile::DefaultPath(applicationName));
    std::string error;
    // Loading first keeps the other sections, as Save writes the profile back; a failed load stops
    // here rather than overwrite them.
    if (!profile.Load(&error)) {
        logMessage("ui", "profile %s: %s", profile.Path().c_str(), error.c_str());
        return false;
    }
    const QByteArray state = window.saveState(kLayoutVersion);
    profile.WriteBinary(LoadText(kToolbarStateSection), kStateKey, reinterpret_cast<const uint8_t*>(state.constData()),
                        size_t(state.size()));
    if (!profile.Save(&error)) {
        logMessage("ui", "profile %s: %s", profile.Path().c_str(), error.c_str());
        return false;
    }
    return true;
}

bool RestoreBarState(QMainWindow& window, const std::string& applicationName)
{
    Profile profile(Profile::DefaultPath(applicationName));
    if (!profile.Load())
        return false;
    auto block = profile.GetBinary(LoadText(kToolbarStateSection), kStateKey);
    if (!block || block->empty())
        return false;
    const QByteArray state(reinterpret_cast<const char*>(block->data()), qsizetype(block->size()));
    // Qt matches bars by object name, so they must exist and be named before this call; a
    // differing version gives false.
    return window.restoreState(state, kLayoutVersion);
}

} // namespace corvane
