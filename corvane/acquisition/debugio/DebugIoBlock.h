#pragma once
// The I/O debug window's line table and the block it shares with its toggle thread: the window
// writes the masks and the fast flag, the thread the inputs, the error word and the power byte.
// Owned by the window; every shared field is atomic.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace corvane {

class CDevice;
class CParallelPort;
class NotificationSink;

// Where a line is driven: the USB board's ports A and B, the printer port's data and control registers.
enum DebugIoTarget : int {
    kTargetUsbPortA,
    kTargetUsbPortB,
    kTargetParallelData,
    kTargetParallelControl,
    kDebugIoTargetCount,
};

// A line's choice: the index of its radio button within its group.
enum DebugIoChoice : int { kLineLow = 0, kLineHigh = 1, kLineToggle = 2 };

struct DebugIoLine {
    const char* name;
    int firstRadio; // Low; High and Toggle follow
    std::array<uint8_t, kDebugIoTargetCount> masks;
};

constexpr int kDebugIoLineCount = 13;
extern const std::array<DebugIoLine, kDebugIoLineCount> kDebugIoLines;

// The notification the thread posts after each period.
constexpr int kDebugIoNotification = 32779;

struct DebugIoBlock {
    std::array<std::atomic<uint32_t>, kDebugIoTargetCount> toggleMask{};
    std::array<std::atomic<uint32_t>, kDebugIoTargetCount> valueMask{};
    std::atomic<bool> fast{false};
    bool usb = false;
    bool parallel = false;
    bool tcp = false;
    bool plugin = false;
    CDevice* device = nullptr;
    CParallelPort* parallelPort = nullptr;
    std::atomic<uint8_t> running{0};
    std::atomic<int> error{0};
    std::atomic<int> stopWord{0};
    std::atomic<uint8_t> input1{0}; // 1 = line high
    std::atomic<uint8_t> input2{0};
    NotificationSink* window = nullptr;
    int notificationId = kDebugIoNotification;
    std::atomic<uint8_t> power{0};
};

// From the 13 choices in table order: High sets a line's bits in its targets' value masks, Toggle
// in their toggle masks, Low in neither.
void BuildDebugIoMasks(DebugIoBlock& block, std::span<const int, kDebugIoLineCount> choices);

} // namespace corvane
