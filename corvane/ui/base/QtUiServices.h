#pragma once
// The core's message boxes, file choosers and prompts as Qt dialogs, parented to the main window.
// UI thread only; owned by the application, lent to the document through its context.

#include "corvane/document/UiServices.h"

#include <functional>

class QWidget;

namespace corvane {

class QtUiServices : public UiServices {
public:
    // Runs a dialog modally over `parent` and returns QDialog's result. The markers and options
    // dialogs sit above this layer, so the application that links both sets their runners at start-up.
    using DialogRunner = std::function<int(QWidget* parent)>;

    // The window the dialogs are modal to; may change when the main window is built.
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    void setMarkersDialogRunner(DialogRunner runner) { m_runMarkersDialog = std::move(runner); }
    void setOptionsDialogRunner(DialogRunner runner) { m_runOptionsDialog = std::move(runner); }
    using NotesRunner = std::function<bool(QWidget* parent, std::string& notes)>;
    void setCalibrationNotesRunner(NotesRunner runner) { m_runNotesDialog = std::move(runner); }

    int ShowMessage(int stringId, unsigned style) override;
    int ShowMessageText(const std::string& text, unsigned style) override;
    void ShowNotice(const std::string& text, unsigned style) override;
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override;
    bool PromptText(int captionId, std::string& text) override;
    std::optional<int> SelectStoreNumber(bool offerScan) override;
    ProceedAnywayAnswer ProceedAnyway(int messageId) override;
    int RunMarkersDialog() override;
    void RunOptionsDialog() override;
    bool EditCalibrationNotes(std::string& notes) override;
    void Beep() override;

private:
    QWidget* m_parent = nullptr;
    DialogRunner m_runMarkersDialog;
    DialogRunner m_runOptionsDialog;
    NotesRunner m_runNotesDialog;
};

// The Qt name filter of a "Text (*.ext)|*.ext|...||" filter: "Text (*.ext);;...".
std::string QtFileFilter(const std::string& filter);

} // namespace corvane
