#pragma once
// The steps every sweep thread shares: posting ids, the stop word, taking over one pending change
// and leaving the run. Called on the sweep thread only; the ScanRequest belongs to the starter.

#include "corvane/document/records/ScanRequest.h"

#include <cstdint>

namespace corvane {

// Posts `id` to the request's window; id 0 or no window posts nothing.
void PostScanId(const ScanRequest& request, uint32_t id);

// The user-interface thread has asked the run to end.
inline bool StopRequested(const ScanRequest& request) { return request.stopWord.load() != kStopRunning; }

// Leaves the loop: a status has been set or a stop asked for.
inline bool RunInterrupted(const ScanRequest& request)
{
    return request.status.load() != kScanOk || StopRequested(request);
}

// Thread side of the pending-change handshake. When a change is pending and the user-interface
// thread is not writing one, calls apply(change, value) for the lowest pending bit while the
// thread-applying byte is set, then clears that bit. Returns the change applied, 0 for none.
template <class Apply> uint32_t ApplyPendingChange(ScanRequest& request, Apply&& apply)
{
    if (request.pendingChanges.load() == 0)
        return 0;
    // Set before looking at the writing byte: with sequentially consistent atomics either the UI
    // sees this byte and waits, or this thread sees the UI's byte and leaves the change pending.
    request.threadApplying = 1;
    uint32_t applied = 0;
    if (!request.uiWriting.load()) {
        const uint32_t pending = request.pendingChanges.load();
        applied = pending & (~pending + 1); // lowest set bit
        if (applied != 0) {
            uint32_t value = 0;
            if (applied == kPendingAttenuator)
                value = request.attenuatorValue.load();
            else if (applied == kPendingSwitchLines)
                value = request.switchLineValue.load();
            else if (applied == kPendingSampleWord)
                value = request.sampleWord.load();
            apply(applied, value);
            request.pendingChanges &= ~applied;
        }
    }
    request.threadApplying = 0;
    return applied;
}

// Sets the final stop word: kStopAfterStop when a stop was asked for, else kStopNormalEnd. Returns
// whether the run was stopped.
bool SetFinalStopWord(ScanRequest& request);

// The thread's last write: the running byte. The request must not be touched afterwards.
inline void LeaveScan(ScanRequest& request) { request.running = 0; }

} // namespace corvane
