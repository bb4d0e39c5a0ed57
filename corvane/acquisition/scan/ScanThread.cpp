/*
 * Runs a sweep procedure on one thread and hands its exit code back under a mutex. Start clears
 * the finished flag before the thread exists, and the thread sets it once the procedure has
 * returned. Join waits on that flag because std::thread has no timed join.
 */
#include "corvane/acquisition/scan/ScanThread.h"

#include "platform/base/Log.h"

namespace corvane {

ScanThread::~ScanThread()
{
    if (!m_thread.joinable())
        return;
    if (!Join(kFinalWait)) {
        logMessage("scan", "sweep thread still running after %lld ms; waiting for it",
                   static_cast<long long>(kFinalWait.count()));
        m_thread.join();
    }
}

bool ScanThread::Start(SweepThreadProcedure procedure, ScanRequest* request)
{
    if (!procedure || m_thread.joinable())
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_finished = false;
        m_exitCode = 0;
    }
    m_thread = std::thread([this, procedure, request] {
        const int code = procedure(request);
        std::lock_guard lock(m_mutex);
        m_exitCode = code;
        m_finished = true;
        m_done.notify_all();
    });
    return true;
}

bool ScanThread::Join(std::chrono::milliseconds timeout)
{
    if (!m_thread.joinable())
        return true;
    {
        std::unique_lock lock(m_mutex);
        if (!m_done.wait_for(lock, timeout, [this] { return m_finished; }))
            return false;
    }
    // The flag is set, so the thread has only its exit left and this join is short.
    m_thread.join();
    return true;
}

int ScanThread::ExitCode() const
{
    std::lock_guard lock(m_mutex);
    return m_exitCode;
}

} // namespace corvane
