#pragma once
// The thread-notification channel in place of WM_COMMAND posts from worker threads and tool windows.
// post() may be called from any thread; ids are delivered on the owner's (UI) thread in the order in
// which they were posted. User commands travel elsewhere, so ids shared with commands never collide.

namespace corvane {

class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void post(int id) = 0;
};

} // namespace corvane
