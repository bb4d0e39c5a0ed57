#pragma once
// SIGTERM (sent at logout), SIGINT and SIGHUP end the program as File > Exit does, so that the
// settings are saved and the threads joined: the handler only writes the signal into a pipe, whose
// reading end the UI thread watches. One instance at a time; created and destroyed on the UI thread
// by the application object.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace corvane {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // `onTerminate` runs on the UI thread for each signal that arrives.
    explicit TerminationSignals(std::function<void()> onTerminate);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool active() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_onTerminate;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace corvane
