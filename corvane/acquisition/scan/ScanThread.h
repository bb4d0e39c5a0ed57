#pragma once
// The one worker thread of a measurement: started by the document (UI thread) with the procedure
// and the block, joined by it with a time-out. Owned by the document; its destructor always joins.

#include "corvane/acquisition/scan/SweepProcedures.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {

class ScanThread {
public:
    ScanThread() = default;
    // Joins a thread still held: after a bounded wait for its procedure to return, it blocks, since
    // the thread uses the block that its owner is about to free.
    ~ScanThread();
    ScanThread(const ScanThread&) = delete;
    ScanThread& operator=(const ScanThread&) = delete;

    // False, starting nothing, when a thread is still held or there is no procedure.
    bool Start(SweepThreadProcedure procedure, ScanRequest* request);
    // A thread has been started and not yet joined.
    bool Held() const { return m_thread.joinable(); }
    // Waits up to `timeout` for the procedure to return and joins the thread; true when no thread
    // is held afterwards.
    bool Join(std::chrono::milliseconds timeout);
    int ExitCode() const;

    static constexpr std::chrono::milliseconds kFinalWait{10000};

private:
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    int m_exitCode = 0;
};

} // namespace corvane
