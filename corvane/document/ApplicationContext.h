#pragma once
// What the application object lends the document for its life: the names and folders it reads and the
// services it calls. Filled by the application (or a test) before the document is constructed; the
// pointed-to objects outlive the document.

#include <string>

namespace corvane {

class NotificationSink;
class UiServices;

struct ApplicationContext {
    // The executable's name: the profile and the autosave folder are named after it.
    std::string applicationName = "Corvane";
    // The executable's folder with a trailing '/'; pictures that cannot be opened alone are looked up here.
    std::string programFolder;
    // The main window's notification channel: the sweep threads post their ids here.
    NotificationSink* mainWindow = nullptr;
    // Message boxes and prompts; without it messages are logged only.
    UiServices* ui = nullptr;
};

} // namespace corvane
