/*
 * Keeps posted ids in a deque under a mutex and runs the handler with the mutex released, so a
 * handler may post further ids without deadlock.
 */
#include "platform/notify/NotificationQueue.h"

namespace corvane {

void NotificationQueue::post(int id)
{
    {
        std::lock_guard lock(m_mutex);
        m_ids.push_back(id);
    }
    m_arrived.notify_one();
}

size_t NotificationQueue::pump(const Handler& deliver)
{
    std::deque<int> batch;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue at once fixes the batch, so a handler that keeps posting cannot
        // prolong this pump.
        batch.swap(m_ids);
    }
    for (int id : batch)
        deliver(id);
    return batch.size();
}

bool NotificationQueue::pumpUntil(int id, std::chrono::milliseconds timeout, const Handler& deliver)
{
    // Set once, so arriving ids do not extend the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int next;
        {
            std::unique_lock lock(m_mutex);
            if (!m_arrived.wait_until(lock, deadline, [this] { return !m_ids.empty(); }))
                return false;
            next = m_ids.front();
            m_ids.pop_front();
        }
        deliver(next);
        if (next == id)
            return true;
    }
}

size_t NotificationQueue::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_ids.size();
}

} // namespace corvane
