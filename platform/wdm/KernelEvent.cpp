#include "platform/wdm/KernelEvent.h"

#include "platform/base/Log.h"

#include <chrono>
#include <cstdlib>

namespace corvane::wdm {

void KernelEvent::set()
{
    // Notified under the lock: a waiter whose event lives on its stack may return (and end the
    // event) as soon as the lock is free, so nothing here may touch the event after that.
    std::lock_guard lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
}

void KernelEvent::clear()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool KernelEvent::isSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool KernelEvent::wait(unsigned timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}

void fatalWaitExpired(const char* what)
{
    logMessage("wdm", "wait expired: %s; stopping", what);
    std::abort();
}

} // namespace corvane::wdm
