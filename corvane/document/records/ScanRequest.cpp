#include "corvane/document/records/ScanRequest.h"

#include <thread>

namespace corvane {

bool HandOverPendingChange(ScanRequest& request, PendingChange change, uint32_t value, std::chrono::milliseconds timeout)
{
    request.uiWriting = 1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (request.threadApplying.load()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            request.uiWriting = 0;
            return false;
        }
        std::this_thread::yield();
    }
    switch (change) {
    case kPendingAttenuator:
        request.attenuatorValue = value;
        break;
    case kPendingSwitchLines:
        request.switchLineValue = value;
        break;
    case kPendingSampleWord:
        request.sampleWord = value;
        break;
    }
    request.pendingChanges |= change;
    request.uiWriting = 0;
    return true;
}

} // namespace corvane
