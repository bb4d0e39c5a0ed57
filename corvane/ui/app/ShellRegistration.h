#pragma once
// Registration of the automation server and the file types in the user's XDG data folder: the D-Bus
// service file (activation starts the program with --automation), the interface's introspection XML,
// a desktop entry and the MIME types of the system's file extensions. Writes are atomic; removal
// leaves nothing of ours behind. Plain C++; UI thread.

#include <string>

namespace corvane {

inline constexpr const char* kAutomationService = "org.kelsworth.Corvane";
inline constexpr const char* kAutomationObjectPath = "/Document";
inline constexpr const char* kAutomationInterface = "org.kelsworth.Corvane.Document";

struct RegistrationFiles {
    std::string service;    // <data>/dbus-1/services/org.kelsworth.Corvane.service
    std::string interface;  // <data>/dbus-1/interfaces/org.kelsworth.Corvane.Document.xml
    std::string desktop;    // <data>/applications/<app>.desktop
    std::string mime;       // <data>/mime/packages/<app>.xml
};

// The files for application `appName` under $XDG_DATA_HOME (~/.local/share when unset or relative).
RegistrationFiles RegistrationFilesFor(const std::string& appName);

// False with the reason when a file cannot be written or the executable's path cannot be quoted.
bool RegisterServer(const std::string& appName, const std::string& executablePath, std::string* error);
// Removes the four files; missing files are no failure.
bool UnregisterServer(const std::string& appName, std::string* error);

// The argument `text` quoted for an Exec line: inside double quotes, with `"`, `` ` ``, `$` and `\`
// escaped by a backslash. Nothing for a text holding control characters.
std::string QuoteExecArgument(const std::string& text, bool* ok);

} // namespace corvane
