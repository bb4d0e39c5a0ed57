/*
 * Holds the UI side of the exchange with a running sweep and the reset of the parameter block
 * between runs. A change made during a sweep is handed over in a fixed order: announce the write,
 * wait until the thread is not applying, store the value, set its pending bit, withdraw the
 * announcement. Clear is for the time between runs, as it also wipes the stop word, the running
 * byte and the handshake fields.
 */
#include "corvane/document/records/ScanRequest.h"

#include <thread>

namespace corvane {

uint32_t AdcSpeedCode(int speedIndex)
{
    static constexpr uint32_t kCodes[10] = {15, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The index counts from one: 1 picks 15, 2 picks 9 and 10 picks 1.
    return speedIndex >= 1 && speedIndex <= 10 ? kCodes[speedIndex - 1] : 0;
}

bool HandOverPendingChange(ScanRequest& request, PendingChange change, uint32_t value, std::chrono::milliseconds timeout)
{
    // Raised before threadApplying is read. If each side announces itself before checking the
    // other, they cannot both miss each other.
    request.uiWriting = 1;
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (request.threadApplying.load()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // The announcement must be withdrawn on this path too, or it would stay raised with
            // nothing being written.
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
    // The bit follows the value, so a thread that sees the bit also finds the new value. Other
    // pending bits are kept, and a second change of the same kind before it is applied replaces
    // the first value.
    request.pendingChanges |= change;
    request.uiWriting = 0;
    return true;
}

// Every field back to its value at construction, so that nothing of an earlier run reaches the next.
void ScanRequest::Clear()
{
    // The atomic members rule out assigning a fresh object, so each field is reset by hand and a
    // new field must be added here too. Pointers are only set to null; nothing they point to is
    // freed.
    startTuningWord = 0.0;
    wordStep = 0.0;
    startFrequency = 0.0;
    step = 0.0;
    ddsClock = 0.0;
    steps = 0;
    msaLink = nullptr;
    msaHardware = nullptr;
    pointBytes = nullptr;
    pointByteCount = 0;
    msaPath = nullptr;
    firstDestination = nullptr;
    secondDestination = nullptr;
    destinationCapacity = 0;
    window = nullptr;
    endId = 0;
    pointId = 0;
    startId = 0;
    phaseChangeDelay = 0;
    sweepCurrentStartDelay = 0;
    adcCurrentStepDelay = 0;
    sampleWord = 0;
    readingsPerSample = 1;
    stopWord = kStopRunning;
    running = 0;
    status = kScanOk;
    reflectionAdc = 0;
    transmissionAdc = 0;
    harmonicWord = 0;
    fixedFrequency = 0;
    overlapDdsAndAdc = 0;
    frequencyRises = 1;
    autoPowerdownDds = 0;
    parallelPort = nullptr;
    skipReadBackChecks = 0;
    uiWriting = 0;
    threadApplying = 0;
    attenuatorValue = 0;
    switchLineValue = 0;
    pendingChanges = 0;
    rfIv = 0;
    hold = 0;
    adcTimeout = 0;
    logarithmicSweep = 0;
    remoteSettings = nullptr;
    secondDdsPhaseStepping = 0;
    word48 = 0;
    referenceWord = 0;
    referenceValid = 0;
    magnitudeOnly = 0;
    switchInversionMask = 0;
    device = nullptr;
    rfDdsOffset = 0.0;
    resultScale = 1.0;
}

} // namespace corvane
