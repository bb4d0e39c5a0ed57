#pragma once
// The main window's notification channel on Qt: post() from any thread queues the id onto the UI
// thread, where it is routed as a notification (document first). Ids posted by one thread arrive in
// the order posted; ids still queued when the sink goes are dropped. Owned by the main frame.

#include "corvane/ui/base/CommandRouter.h"
#include "platform/notify/NotificationSink.h"

#include <QObject>

namespace corvane {

class QtNotificationSink : public QObject, public NotificationSink {
    Q_OBJECT
public:
    explicit QtNotificationSink(CommandRouter& router, QObject* parent = nullptr);

    void post(int id) override;

private:
    CommandRouter& m_router;
};

} // namespace corvane
