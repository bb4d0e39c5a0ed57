#pragma once
// The parameter block of one measurement run: filled by its starter on the UI thread, read by the
// sweep thread it starts, which writes back only the fields marked "thread". Owned by the document
// and reused by every run. Handshake fields are atomic; the thread stores a point before it posts
// the point's id, posts its end id before its final stop word, and clears the running byte last.

#include "platform/base/ComplexMath.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace corvane {

class CDevice;
class CMsaLink;
class CParallelPort;
class NotificationSink;
struct MsaHardwareRecord;
struct MsaPathDescriptor;

// Values of the status field.
enum ScanStatus : int32_t {
    kScanOk = 0,
    kScanDeviceFailure = 1,
    kScanAdcRange = 2,
    kScanAdcTimeout = 3,
    kScanSwitchedOff = 4,
    // The spectrum analyser's thread.
    kScanMsaAdcType = 5,
    kScanMsaWriteFailed = 6,
    kScanMsaPll1N = 7,
    kScanAdcNotResponding = 8,
    kScanMsaDds1Bandwidth = 9,
    kScanMsaDds1Clock = 10,
    kScanMsaPll3N = 11,
    kScanMsaPll3Counters = 12,
    kScanMsaDds3Bandwidth = 13,
    kScanMsaDds3Clock = 14,
    kScanMsaPll2N = 15,
    kScanMsaPll2Counters = 16,
    kScanMsaPll1Counters = 17,
    kScanSameAdcs = 512,
};

// Bits of the pending-change word.
enum PendingChange : uint32_t {
    kPendingAttenuator = 1,
    kPendingSwitchLines = 2,
    kPendingSampleWord = 4,
};

// How long a stop waits for the thread to clear its running byte and return.
inline constexpr std::chrono::milliseconds kSweepStopTimeout{5000};

// Bits of the reference word above its mode byte.
inline constexpr uint32_t kReferenceInvert = 0x8000;
inline constexpr uint32_t kReferenceSwapChannels = 0x10000; // ADC1 and ADC2 exchange their roles

// Final values of the stop word.
inline constexpr int32_t kStopRunning = 0;
inline constexpr int32_t kStopRequested = 1;
inline constexpr int32_t kStopAfterStop = 2;
inline constexpr int32_t kStopNormalEnd = -1;

// The document's remote IPv4 address and ports.
struct RemoteSettings {
    int32_t address = 0;
    int32_t serverPort = 0;
    int32_t clientPort = 0;
};

struct ScanRequest {
    double startTuningWord = 0.0; // abs(f - LO) x 2^bits / clock
    double wordStep = 0.0;        // tuning-word units, or the ratio of a logarithmic plan
    double startFrequency = 0.0;  // Hz
    double step = 0.0;            // Hz, or the ratio
    double ddsClock = 0.0;        // Hz
    int32_t steps = 0;            // points = steps + 1; 0 for a fixed-frequency reading
    CMsaLink* msaLink = nullptr;
    const MsaHardwareRecord* msaHardware = nullptr;
    uint8_t* pointBytes = nullptr;
    int32_t pointByteCount = 0; // entries pointBytes holds
    const MsaPathDescriptor* msaPath = nullptr;
    Complex* firstDestination = nullptr;
    Complex* secondDestination = nullptr;
    // Entries each destination holds; a thread never writes at or beyond it.
    int32_t destinationCapacity = 0;
    NotificationSink* window = nullptr;
    uint32_t endId = 0;
    uint32_t pointId = 0;
    uint32_t startId = 0;
    int32_t phaseChangeDelay = 0;       // us, "Phase Change Delay (us)"
    int32_t sweepCurrentStartDelay = 0; // us
    int32_t adcCurrentStepDelay = 0;    // us
    std::atomic<uint32_t> sampleWord{0}; // thread on pending change 4
    int32_t readingsPerSample = 1;
    std::atomic<int32_t> stopWord{kStopRunning};  // UI 1; thread final -1 or 2
    std::atomic<uint8_t> running{0};              // thread clears it last
    std::atomic<int32_t> status{kScanOk};         // thread
    int32_t reflectionAdc = 0;
    int32_t transmissionAdc = 0;
    uint32_t harmonicWord = 0;
    uint8_t fixedFrequency = 0;
    uint8_t overlapDdsAndAdc = 0;
    uint8_t frequencyRises = 1;
    uint8_t autoPowerdownDds = 0;
    CParallelPort* parallelPort = nullptr;
    uint8_t skipReadBackChecks = 0;
    std::atomic<uint8_t> uiWriting{0};      // UI side of the pending-change handshake
    std::atomic<uint8_t> threadApplying{0}; // thread side
    std::atomic<uint32_t> attenuatorValue{0};
    std::atomic<uint32_t> switchLineValue{0};
    std::atomic<uint32_t> pendingChanges{0}; // UI sets, thread clears
    uint8_t rfIv = 0;
    std::atomic<uint8_t> hold{0};
    int32_t adcTimeout = 0; // us
    uint8_t logarithmicSweep = 0;
    const RemoteSettings* remoteSettings = nullptr;
    uint8_t secondDdsPhaseStepping = 0;
    uint8_t word48 = 0;
    uint32_t referenceWord = 0;
    uint8_t referenceValid = 0;
    uint8_t magnitudeOnly = 0; // no starter writes it
    uint32_t switchInversionMask = 0;
    CDevice* device = nullptr;
    double rfDdsOffset = 0.0; // Hz
    double resultScale = 1.0; // ADC volts per count

    // Back to the values above; the UI thread, while no thread holds the block.
    void Clear();
};

// The LTC2440 oversampling-ratio code of ADC speed index 1..10 ("ADC Current Mode", the bandwidth
// choices of the tools): 15, 9, 8, ..., 1, slowest first; 0 outside that range.
uint32_t AdcSpeedCode(int speedIndex);

// UI side of the pending-change handshake: waits (zero-length sleeps, at most `timeout`) while the
// thread applies a change, writes the value of `change`, sets its pending bit. False on time-out,
// when nothing is handed over.
bool HandOverPendingChange(ScanRequest& request, PendingChange change, uint32_t value,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

} // namespace corvane
