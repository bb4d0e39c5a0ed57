#pragma once
// Message boxes, file choosers, prompts and modal questions that the core asks of the user interface.
// Implemented by the Qt UI, or by a scripted responder in tests; called on the UI thread only. The
// core never owns it.

#include <optional>
#include <string>

namespace corvane {

// Message box styles and answers, with the values the Windows program used.
enum MessageBoxStyle : unsigned {
    kMbOk = 0x00,
    kMbOkCancel = 0x01,
    kMbYesNoCancel = 0x03,
    kMbYesNo = 0x04,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};
enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct FileChoice {
    // Filter pairs "Text (*.ext)|*.ext|...||" as the Parts give them.
    std::string filter;
    std::string defaultExtension; // without the dot
    std::string initialName;
    // When set, receives the 1-based index of the filter the user left the chooser with.
    int* chosenFilter = nullptr;
    // A save chooser asks before it names an existing file.
    bool confirmOverwrite = true;
};

struct ProceedAnywayAnswer {
    bool proceed = false;        // "Do it anyway"
    bool ignoreNextTime = false; // check box 1427, whichever button closed the dialog
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // Message box with string `stringId` (table text); returns a MessageBoxAnswer.
    virtual int ShowMessage(int stringId, unsigned style) = 0;
    // Message box with a text made at run time (system error texts, formatted messages).
    virtual int ShowMessageText(const std::string& text, unsigned style) = 0;
    // The same text shown without waiting for anyone (a window that stays until closed); it asks
    // nothing. Used while an automation client waits for its call.
    virtual void ShowNotice(const std::string& text, unsigned style)
    {
        (void)text;
        (void)style;
    }

    // Open / save file choosers: the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;

    // One-line text prompt titled with string `captionId`; false when cancelled (text unchanged).
    virtual bool PromptText(int captionId, std::string& text) = 0;
    // "Choose Store Number": zero-based index of the choice ("Scan" first when offered), or nothing.
    virtual std::optional<int> SelectStoreNumber(bool offerScan) = 0;
    // "File Save Warning" with message `messageId`.
    virtual ProceedAnywayAnswer ProceedAnyway(int messageId) = 0;
    // Modal markers dialog: 1 when the markers were changed. Options dialog: edits settings directly.
    virtual int RunMarkersDialog() = 0;
    virtual void RunOptionsDialog() = 0;
    // The calibration notes dialog on `notes`: true when the user chose to include them (the notes
    // then hold the dialog's text), false on Cancel (unchanged).
    virtual bool EditCalibrationNotes(std::string& notes) = 0;

    virtual void Beep() = 0;
};

} // namespace corvane
