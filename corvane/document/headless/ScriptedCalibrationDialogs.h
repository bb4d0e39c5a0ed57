#pragma once
// Scripted calibration dialogs for tests and scripted runs: every prompt is recorded and answered
// from a queue, progress dialogs wait for the scan's end by delivering the sweep thread's
// notifications to the document, and the unguided dialog runs a script over its model. UI thread
// only; owned by the test or the runner, registered with the document.

#include "corvane/document/CalibrationDialogPort.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

class CCorvaneDoc;
class NotificationQueue;

class ScriptedCalibrationDialogs : public CalibrationDialogPort {
public:
    // What one prompt showed.
    struct Prompt {
        int prompt;
        int title;
        std::string picture;
        uint8_t direction;
        uint8_t dualReadings;
        uint8_t keepAllowed;
        double readingFrequency;
    };

    // `queue` carries the sweep thread's ids; they are delivered to `doc` while a dialog waits.
    ScriptedCalibrationDialogs(CCorvaneDoc& doc, NotificationQueue& queue) : m_doc(doc), m_queue(queue) {}

    // Prompt answers in order (CalibrationPromptResult); empty: Start.
    std::deque<int> promptAnswers;
    // Progress answers in order: kPromptCancel cancels at once, anything else waits for the end;
    // empty: wait.
    std::deque<int> progressAnswers;
    // Called with each prompt before it is answered (to connect the standard it asks for).
    std::function<void(const Prompt&)> onPrompt;
    // Drives the unguided dialog between its showing and its closing.
    std::function<void(UnguidedCalibration&)> unguidedScript;
    // How long a progress dialog waits for the scan's end before it cancels.
    std::chrono::milliseconds scanTimeout{20000};

    std::vector<Prompt> prompts;
    int progressRuns = 0;
    int unguidedRuns = 0;

    // The prompt ids shown so far, in order.
    std::vector<int> promptIds() const;

    std::unique_ptr<CalibrationPromptDialog> CreatePromptDialog(const CalibrationPromptState& state) override;
    std::unique_ptr<CalibrationProgressDialog> CreateProgressDialog(std::atomic<uint8_t>* hold) override;
    int RunUnguidedDialog(UnguidedCalibration& model) override;

    // Delivers the queued notifications until `id` has been delivered; false after `timeout`.
    bool DeliverUntil(int id, std::chrono::milliseconds timeout);

private:
    CCorvaneDoc& m_doc;
    NotificationQueue& m_queue;
};

} // namespace corvane
