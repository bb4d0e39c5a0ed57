#pragma once
// Headless notification sink: post() from any thread queues the id; the owning thread delivers the
// queued ids in order by pumping. Used by tests and scripted runs in place of the UI's event loop.

#include "platform/notify/NotificationSink.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace corvane {

class NotificationQueue : public NotificationSink {
public:
    using Handler = std::function<void(int id)>;

    void post(int id) override;

    // Delivers the ids queued at the time of the call, in order; ids that the handler posts wait for
    // the next pump. Returns how many were delivered.
    size_t pump(const Handler& deliver);

    // Delivers ids as they arrive until `id` itself has been delivered (true) or `timeout` has passed
    // without it (false; what arrived meanwhile has been delivered).
    bool pumpUntil(int id, std::chrono::milliseconds timeout, const Handler& deliver);

    size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<int> m_ids;
};

} // namespace corvane
