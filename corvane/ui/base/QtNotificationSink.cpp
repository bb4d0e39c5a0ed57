#include "corvane/ui/base/QtNotificationSink.h"

#include "platform/base/Log.h"

namespace corvane {

QtNotificationSink::QtNotificationSink(CommandRouter& router, QObject* parent) : QObject(parent), m_router(router) {}

// A queued invocation with this object as context is thread-safe and is discarded if the object is
// destroyed first.
void QtNotificationSink::post(int id)
{
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (!m_router.routeNotification(id))
                logMessage("ui", "notification %d has no handler", id);
        },
        Qt::QueuedConnection);
}

} // namespace corvane
