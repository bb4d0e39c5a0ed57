/*
 * Runs calibration dialogs without a screen by taking each answer from queues in the shared
 * ScriptedCalibrationDialogs object. The document asks for a dialog and calls RunModal, which
 * releases the held reading thread, records the showing and returns the next answer. A progress
 * dialog instead pumps notifications into the document until the scan ends or time runs out. The
 * dialogs keep references to the owner, which must outlive them.
 */
#include "corvane/document/headless/ScriptedCalibrationDialogs.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UnguidedCalibration.h"
#include "platform/notify/NotificationQueue.h"

namespace corvane {

namespace {

class ScriptedPrompt : public CalibrationPromptDialog {
public:
    ScriptedPrompt(ScriptedCalibrationDialogs& owner, const CalibrationPromptState& state)
        : m_owner(owner), m_state(state)
    {
    }

    int RunModal() override
    {
        // Shown: the reading thread, started held, may deliver.
        if (m_state.hold)
            *m_state.hold = 0;
        // Copies the state as it is at this moment, so later changes do not alter the record; a
        // null direction is recorded as 0.
        const ScriptedCalibrationDialogs::Prompt shown{
            m_state.prompt,         m_state.title,       m_state.picture,         m_state.direction ? *m_state.direction : uint8_t(0),
            m_state.dualReadings,   m_state.keepAllowed, m_state.readingFrequency};
        // Recorded before the callback, so onPrompt already finds this prompt in prompts. The
        // answer is read after it, so the callback may still queue one.
        m_owner.prompts.push_back(shown);
        if (m_owner.onPrompt)
            m_owner.onPrompt(shown);
        if (m_owner.promptAnswers.empty())
            return kPromptStart;
        const int answer = m_owner.promptAnswers.front();
        m_owner.promptAnswers.pop_front();
        return answer;
    }
    bool MagnitudePhase() const override { return true; }
    bool PeakToPeak() const override { return true; }

private:
    ScriptedCalibrationDialogs& m_owner;
    // A reference and not a copy: the caller's state must live until RunModal has returned.
    const CalibrationPromptState& m_state;
};

class ScriptedProgress : public CalibrationProgressDialog {
public:
    ScriptedProgress(ScriptedCalibrationDialogs& owner, std::atomic<uint8_t>* hold) : m_owner(owner), m_hold(hold) {}

    int RunModal() override
    {
        ++m_owner.progressRuns;
        // Released even when the scripted answer is to cancel, so the thread is not left held.
        if (m_hold)
            *m_hold = 0;
        int answer = 0;
        if (!m_owner.progressAnswers.empty()) {
            answer = m_owner.progressAnswers.front();
            m_owner.progressAnswers.pop_front();
        }
        if (answer == kPromptCancel)
            return kPromptCancel;
        // Waiting here also runs the document's handlers on this thread. The result is 1 when the
        // scan's end arrived in time and 2 on timeout.
        return m_owner.DeliverUntil(ID_DLGSCAN_ENDED, m_owner.scanTimeout) ? 1 : 2;
    }

private:
    ScriptedCalibrationDialogs& m_owner;
    std::atomic<uint8_t>* m_hold;
};

} // namespace

std::vector<int> ScriptedCalibrationDialogs::promptIds() const
{
    std::vector<int> ids;
    for (const Prompt& p : prompts)
        ids.push_back(p.prompt);
    return ids;
}

bool ScriptedCalibrationDialogs::DeliverUntil(int id, std::chrono::milliseconds timeout)
{
    // The callback hands the ids taken from the queue to the document, so its state advances while
    // the dialog waits.
    return m_queue.pumpUntil(id, timeout, [this](int delivered) { m_doc.OnNotification(delivered); });
}

std::unique_ptr<CalibrationPromptDialog> ScriptedCalibrationDialogs::CreatePromptDialog(const CalibrationPromptState& state)
{
    return std::make_unique<ScriptedPrompt>(*this, state);
}

std::unique_ptr<CalibrationProgressDialog> ScriptedCalibrationDialogs::CreateProgressDialog(std::atomic<uint8_t>* hold)
{
    return std::make_unique<ScriptedProgress>(*this, hold);
}

int ScriptedCalibrationDialogs::RunUnguidedDialog(UnguidedCalibration& model)
{
    ++unguidedRuns;
    // The model is shown before the script runs and closed after it, and Close gives the result.
    // Without a script it is shown and closed at once.
    model.OnShow();
    if (unguidedScript)
        unguidedScript(model);
    return model.Close();
}

} // namespace corvane
