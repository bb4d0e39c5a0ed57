/*
 * Holds the main frame's menu, shortcuts and three toolbars as constexpr arrays and hands each out
 * as a read-only span. A row only ties text or a key sequence to a command number; no command is
 * carried out here. The same number in several tables means the same command, as 57603 does for
 * Save in the menu, the shortcuts and the main toolbar. The arrays have static storage, so a span
 * stays valid for the whole run.
 */
#include "corvane/res/menus/MainFrameTables.h"

namespace corvane {

namespace {

// A flat list that encodes nesting: a Popup row opens a menu and the next End row closes it, so a
// popup added without its End would swallow the one after it. The part after a tab is only shown;
// the key itself stands in kAccelerators, so moving Save off Ctrl+S means editing both tables.
constexpr MenuItem kMainMenu[] = {
    {MenuItem::Popup, 0, "&File"},
    {MenuItem::Command, 57613, "New &Frame"},
    {MenuItem::Command, 57600, "&New\tCtrl+N"},
    {MenuItem::Command, 57601, "&Open...\tCtrl+O"},
    {MenuItem::Command, 57603, "&Save\tCtrl+S"},
    {MenuItem::Command, 57604, "Save &As..."},
    {MenuItem::Separator, 0, nullptr},
    {MenuItem::Command, 57607, "&Print...\tCtrl+P"},
    {MenuItem::Command, 57609, "Print Pre&view"},
    {MenuItem::Command, 57606, "P&rint Setup..."},
    {MenuItem::Separator, 0, nullptr},
    {MenuItem::Command, 57616, "Recent File"},
    {MenuItem::Separator, 0, nullptr},
    {MenuItem::Command, 57665, "E&xit"},
    {MenuItem::End, 0, nullptr},
    {MenuItem::Popup, 0, "&Edit"},
    {MenuItem::Command, 57643, "&Undo\tCtrl+Z"},
    {MenuItem::Separator, 0, nullptr},
    {MenuItem::Command, 57635, "Cu&t\tCtrl+X"},
    {MenuItem::Command, 57634, "&Copy\tCtrl+C"},
    {MenuItem::Command, 57637, "&Paste\tCtrl+V"},
    {MenuItem::End, 0, nullptr},
    {MenuItem::Popup, 0, "&View"},
    {MenuItem::Command, 59392, "&Toolbar"},
    {MenuItem::Command, 59393, "&Status Bar"},
    {MenuItem::Command, 32802, "Options"},
    {MenuItem::Command, 32919, "Secondary Toolbar"},
    {MenuItem::Command, 32990, "Display Type Toolbar"},
    {MenuItem::Command, 32928, "Full Screen"},
    {MenuItem::End, 0, nullptr},
    {MenuItem::Popup, 0, "&Help"},
    {MenuItem::Command, 57667, "&Help Topics"},
    {MenuItem::Separator, 0, nullptr},
    {MenuItem::Command, 57664, "&About Corvane..."},
    {MenuItem::End, 0, nullptr},
};

// Several rows may lead to one command: Ctrl+C and Ctrl+Ins both give 57634. The keypad flag tells
// equal sequences apart, so Ctrl+- is listed twice to work from either part of the keyboard.
constexpr Accelerator kAccelerators[] = {
    {"T", false, 1006},
    {"S", false, 1007},
    {"C", false, 1008},
    {"A", false, 1009},
    {"M", false, 1010},
    {"Ctrl+M", false, 32932},
    {"F", false, 32931},
    {"Esc", false, 32929},
    {"Ctrl+=", false, 33003},
    {"Ctrl++", true, 33003},
    {"Ctrl+-", false, 33004},
    {"Ctrl+-", true, 33004},
    {"F1", false, 57670},
    {"Shift+F1", false, 57669},
    {"F6", false, 57680},
    {"Shift+F6", false, 57681},
    {"Ctrl+N", false, 57600},
    {"Ctrl+O", false, 57601},
    {"Ctrl+S", false, 57603},
    {"Ctrl+P", false, 57607},
    {"Ctrl+C", false, 57634},
    {"Ctrl+Ins", false, 57634},
    {"Ctrl+X", false, 57635},
    {"Shift+Del", false, 57635},
    {"Ctrl+V", false, 57637},
    {"Shift+Ins", false, 57637},
    {"Ctrl+Z", false, 57643},
    {"Alt+Backspace", false, 57643},
};

// In a separator row both strings are null, so a reader has to test for id 0 before it uses label
// or tip.
constexpr ToolbarButton kMainToolbar[] = {
    {57600, "New", "Create a new document"},
    {57601, "Open", "Open an existing document"},
    {57603, "Save", "Save the active document"},
    {0, nullptr, nullptr},
    {57635, "Cut", "Cut the selection and put it on the Clipboard"},
    {57634, "Copy", "Copy the selection and put it on the Clipboard"},
    {57637, "Paste", "Insert Clipboard contents"},
    {0, nullptr, nullptr},
    {57607, "Print", "Print the active document"},
    {57664, "About", "Display program information, version number and copyright"},
    {57669, "?", "Display help for clicked on buttons, menus and windows"},
};

// Rows are grouped by purpose and not sorted by id: 32926 stands next to 32904 because it copies
// the other way.
constexpr ToolbarButton kSecondaryToolbar[] = {
    {32901, "V", "Set the vertical axes"},
    {32902, "F", "Set the frequency axis"},
    {32904, "S>D", "Set the scan to the display"},
    {32926, "D>S", "Set the display to the scan"},
    {32905, "LkD", "Lock the display to the scan"},
    {32906, "LkL", "Lock the left axis"},
    {32907, "LkR", "Lock the right axis"},
    {32908, "LkF", "Lock the frequency axis"},
    {32909, "Mk", "Bring the markers on screen"},
    {32995, "HMk", "Hide the markers"},
    {32910, "LogF", "Logarithmic frequency axis"},
    {32911, "LogV", "Logarithmic vertical axis"},
    {32912, "ClR", "Clear the reverse data"},
    {32913, "ClS", "Clear the scan data"},
    {32914, "Lbl", "Edit the trace labels"},
    {32916, "Note", "Show the print notes"},
    {32917, "RstL", "Reset the label positions"},
    {32923, "Meas", "Marker measurements"},
    {32945, "TDR", "Configure TDR"},
    {32992, "Avg", "Trace average"},
};

// The ids have a gap, so they cannot be worked out from the row: Report is row 2, but 32985 + 2 is
// 32987, which is Polar.
constexpr ToolbarButton kDisplayTypeToolbar[] = {
    {32985, "Rect", "Rectangular display"},
    {32987, "Polar", "Smith or polar display"},
    {32988, "Report", "Report view"},
    {32989, "EqCct", "Equivalent circuit view"},
};

} // namespace

// The span takes its length from the array's type, so a new row needs no count changed.
std::span<const MenuItem> MainMenu() { return kMainMenu; }
std::span<const Accelerator> MainAccelerators() { return kAccelerators; }
std::span<const ToolbarButton> MainToolbar() { return kMainToolbar; }
std::span<const ToolbarButton> SecondaryToolbar() { return kSecondaryToolbar; }
std::span<const ToolbarButton> DisplayTypeToolbar() { return kDisplayTypeToolbar; }

} // namespace corvane
