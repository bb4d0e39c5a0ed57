/*
 * Answers the document's dialogs from queues filled beforehand, so its code can run with nobody at
 * the screen. Each request is recorded first, in a list of its own for messages, notices and file
 * choices or as a line in the call log, and then takes the front answer of its queue. An empty
 * queue gives a fallback instead of blocking. Both kinds of message share one queue, and so do
 * open and save choices, so answers must be queued in the order the requests will come.
 */
#include "corvane/document/headless/HeadlessUi.h"

#include "corvane/res/StringTable.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

template <class T> T takeFront(std::deque<T>& queue, T fallback)
{
    if (queue.empty())
        return fallback;
    // The value is moved out before the pop, which destroys the front element.
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

int HeadlessUi::nextMessageAnswer()
{
    // Without a queued answer a message returns OK, whatever buttons its style asks for. The cast
    // lets both arguments deduce the same type.
    return takeFront(messageAnswers, int(kIdOk));
}

int HeadlessUi::ShowMessage(int stringId, unsigned style)
{
    shown.push_back({stringId, LoadText(stringId), style});
    logMessage("headless", "message %d: %s", stringId, shown.back().text.c_str());
    return nextMessageAnswer();
}

int HeadlessUi::ShowMessageText(const std::string& text, unsigned style)
{
    // Id 0 marks a message given as text; shownIds leaves such entries out.
    shown.push_back({0, text, style});
    logMessage("headless", "message: %s", text.c_str());
    return nextMessageAnswer();
}

void HeadlessUi::ShowNotice(const std::string& text, unsigned style)
{
    // Notices take no answer, so they do not use up one meant for a message.
    notices.push_back({0, text, style});
    logMessage("headless", "notice: %s", text.c_str());
}

std::optional<std::string> HeadlessUi::nextFile(const FileChoice& choice)
{
    fileRequests.push_back(choice);
    return takeFront(fileAnswers, std::optional<std::string>{});
}

std::optional<std::string> HeadlessUi::ChooseOpenFile(const FileChoice& choice)
{
    calls.push_back("ChooseOpenFile");
    return nextFile(choice);
}

std::optional<std::string> HeadlessUi::ChooseSaveFile(const FileChoice& choice)
{
    calls.push_back("ChooseSaveFile");
    return nextFile(choice);
}

bool HeadlessUi::PromptText(int captionId, std::string& text)
{
    calls.push_back("PromptText " + std::to_string(captionId));
    // A queued empty optional acts as a cancel, just as an exhausted queue does; the caller's text
    // then stays unchanged.
    std::optional<std::string> answer = takeFront(textAnswers, std::optional<std::string>{});
    if (!answer)
        return false;
    text = *answer;
    return true;
}

std::optional<int> HeadlessUi::SelectStoreNumber(bool offerScan)
{
    calls.push_back(offerScan ? "SelectStoreNumber scan" : "SelectStoreNumber");
    return takeFront(storeAnswers, std::optional<int>{});
}

ProceedAnywayAnswer HeadlessUi::ProceedAnyway(int messageId)
{
    calls.push_back("ProceedAnyway " + std::to_string(messageId));
    return takeFront(proceedAnswers, ProceedAnywayAnswer{});
}

int HeadlessUi::RunMarkersDialog()
{
    calls.push_back("RunMarkersDialog");
    // This is a plain value, not a queue, so it is returned again on each run until changed.
    return markersDialogResult;
}

void HeadlessUi::RunOptionsDialog()
{
    calls.push_back("RunOptionsDialog");
}

bool HeadlessUi::EditCalibrationNotes(std::string& notes)
{
    calls.push_back("EditCalibrationNotes");
    if (notesAnswers.empty())
        return false;
    std::optional<std::string> answer = std::move(notesAnswers.front());
    notesAnswers.pop_front();
    // The answer is already consumed here, so a queued cancel affects one call only.
    if (!answer)
        return false;
    notes = *answer;
    return true;
}

void HeadlessUi::Beep()
{
    calls.push_back("Beep");
}

std::vector<int> HeadlessUi::shownIds() const
{
    std::vector<int> ids;
    // Ids come in the order shown, repeats included; notices are not among them.
    for (const Shown& s : shown)
        if (s.stringId != 0)
            ids.push_back(s.stringId);
    return ids;
}

} // namespace corvane
