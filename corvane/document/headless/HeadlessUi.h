#pragma once
// Scripted user-interface services for tests and scripted runs: every message box, chooser and
// question is recorded and answered from a script queue (a default when the queue is empty).
// UI thread only; owned by the test or the runner.

#include "corvane/document/UiServices.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class HeadlessUi : public UiServices {
public:
    struct Shown {
        int stringId;      // 0 for a text message
        std::string text;  // the table text of stringId, or the text given
        unsigned style;
    };

    // Answers, consumed in order. Empty queues answer kIdOk / cancel / nothing / not proceeding.
    std::deque<int> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> textAnswers;
    std::deque<std::optional<int>> storeAnswers;
    std::deque<ProceedAnywayAnswer> proceedAnswers;
    int markersDialogResult = 0;
    std::deque<std::optional<std::string>> notesAnswers;

    std::vector<Shown> shown;
    std::vector<Shown> notices; // shown without waiting (stringId 0)
    std::vector<FileChoice> fileRequests;
    std::vector<std::string> calls; // prompts, dialogs and beeps by name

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
    // Answered from notesAnswers: a text is included, nothing (or an empty queue) cancels.
    bool EditCalibrationNotes(std::string& notes) override;
    void Beep() override;

    // Ids of the string messages shown so far, in order.
    std::vector<int> shownIds() const;

private:
    int nextMessageAnswer();
    std::optional<std::string> nextFile(const FileChoice& choice);
};

} // namespace corvane
