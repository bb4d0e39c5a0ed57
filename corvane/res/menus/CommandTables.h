#pragma once
// Shapes of the menu, accelerator and toolbar tables: plain data, read by the user interface, which
// builds one action per command id from them.

namespace corvane {

struct MenuItem {
    enum Kind : unsigned char { Popup, Command, Separator, End };
    Kind kind;
    int id;            // command id; 0 for popups, separators and ends
    const char* text;  // "&Open...\tCtrl+O": the part after the tab is the shortcut shown
};

struct Accelerator {
    const char* keys;  // key sequence in portable form ("Ctrl+O", "Shift+F6", "Esc")
    bool keypad;       // the key of the numeric pad
    int id;
};

struct ToolbarButton {
    int id;            // 0: separator
    const char* label; // short text shown on the button
    const char* tip;   // tooltip and status prompt
};

} // namespace corvane
