#pragma once
// The I/O debug window's toggle thread: every period it flips the toggled lines, drives them on the
// printer port and/or the board, reads the two ADC output lines (and the board's power detect) and
// posts its notification. Owned by the window, started and stopped from the UI thread.

#include "corvane/acquisition/debugio/DebugIoBlock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {

class DebugIoThread {
public:
    static constexpr std::chrono::milliseconds kSlowPeriod{500};
    static constexpr std::chrono::milliseconds kFastPeriod{10};
    // How long Stop waits for the thread to clear its running byte.
    static constexpr std::chrono::milliseconds kStopTimeout{5000};

    // `slowPeriod` replaces kSlowPeriod (tests: a period that cannot run out during the test).
    explicit DebugIoThread(std::chrono::milliseconds slowPeriod = kSlowPeriod) : m_slowPeriod(slowPeriod) {}
    ~DebugIoThread() { Stop(); }
    DebugIoThread(const DebugIoThread&) = delete;
    DebugIoThread& operator=(const DebugIoThread&) = delete;

    // Sets the running byte and starts the thread on `block`, which must outlive it; false (running
    // cleared) when no thread could be started or one is still there.
    bool Start(DebugIoBlock* block);
    // Sets the stop word (when it is 0), wakes the thread, waits up to kStopTimeout for its running
    // byte to clear and joins it. False when the wait timed out (the thread is joined all the same).
    bool Stop();
    bool Active() const { return m_thread.joinable(); }

private:
    void run();
    // One period's output and input on each road.
    void driveParallelPort();
    void driveDevice();

    const std::chrono::milliseconds m_slowPeriod;
    DebugIoBlock* m_block = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

} // namespace corvane
