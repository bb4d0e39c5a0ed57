#include "corvane/acquisition/sweep/SweepShared.h"

#include "platform/notify/NotificationSink.h"

namespace corvane {

void PostScanId(const ScanRequest& request, uint32_t id)
{
    if (id != 0 && request.window != nullptr)
        request.window->post(int(id));
}

bool SetFinalStopWord(ScanRequest& request)
{
    // A stop asked for between a plain load and the store would be overwritten: exchange instead.
    int32_t expected = kStopRunning;
    if (request.stopWord.compare_exchange_strong(expected, kStopNormalEnd))
        return false;
    request.stopWord = kStopAfterStop;
    return true;
}

} // namespace corvane
