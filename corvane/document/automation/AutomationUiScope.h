#pragma once
// While an automation call is served no one may be asked anything: the client waits for the answer.
// For the scope's life the document's UI services show each message as a notice that does not wait
// (and log it), answer every question with its refusal and every chooser or prompt as cancelled.
// UI thread; lives on the stack of the call.

#include "corvane/document/UiServices.h"

namespace corvane {

class CCorvaneDoc;

class NonBlockingUiServices : public UiServices {
public:
    explicit NonBlockingUiServices(UiServices* shown) : m_shown(shown) {}

    int ShowMessage(int stringId, unsigned style) override;
    int ShowMessageText(const std::string& text, unsigned style) override;
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return std::nullopt; }
    bool PromptText(int, std::string&) override { return false; }
    std::optional<int> SelectStoreNumber(bool) override { return std::nullopt; }
    ProceedAnywayAnswer ProceedAnyway(int) override { return {}; }
    int RunMarkersDialog() override { return 0; }
    void RunOptionsDialog() override {}
    bool EditCalibrationNotes(std::string&) override { return false; }
    void Beep() override {}

private:
    UiServices* m_shown; // may be null: then messages are logged only
};

class AutomationUiScope {
public:
    explicit AutomationUiScope(CCorvaneDoc& doc);
    ~AutomationUiScope();
    AutomationUiScope(const AutomationUiScope&) = delete;
    AutomationUiScope& operator=(const AutomationUiScope&) = delete;

private:
    CCorvaneDoc& m_doc;
    UiServices* m_saved;
    NonBlockingUiServices m_ui;
};

} // namespace corvane
