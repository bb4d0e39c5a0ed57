#pragma once
// A notification event: once set it stays set and releases every waiter until it is cleared.
// Any thread; owned by the record it signals for (a device extension, a caller's stack frame).

#include <condition_variable>
#include <mutex>

namespace corvane::wdm {

class KernelEvent {
public:
    void set();
    void clear();
    bool isSet() const;
    // True when the event is set within `timeoutMs`.
    bool wait(unsigned timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
};

// How long a driver waits for a request that a lower driver took (returned kStatusPending) before it
// cancels it: longer than any USB transfer time-out of the lower drivers.
inline constexpr unsigned kLowerRequestWaitMs = 30000;
// How long removal waits for the requests in flight; a download in flight ends its passes at the
// first failed transfer, so this bounds a handful of transfer time-outs.
inline constexpr unsigned kRemoveWaitMs = 120000;

// A wait that expired while another party still holds pointers into the waiter's memory (a lower
// driver that kept a cancelled request, a request still in flight at removal): going on would touch
// freed memory, so the process stops with a log line, as the kernel would stop the machine.
[[noreturn]] void fatalWaitExpired(const char* what);

} // namespace corvane::wdm
