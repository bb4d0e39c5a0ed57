/*
 * Carries process signals to the UI thread through a pipe: the handler writes the signal number,
 * and the notifier's slot reads it back and runs the callback. The pipe is global because a signal
 * handler receives no object.
 */
#include "corvane/ui/app/TerminationSignals.h"

#include "platform/base/Log.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

// Async-signal-safe: one byte into the pipe, nothing else.
extern "C" void onSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTerminate) : m_onTerminate(std::move(onTerminate))
{
    // A pipe already open belongs to another instance; this one then stays inactive, with
    // m_notifier null.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        logMessage("ui", "termination signals are not caught: no pipe");
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // The pipe is non-blocking, so the loop drains the pending bytes and ends on an empty pipe
        // instead of hanging.
        while (::read(g_pipe[0], &byte, 1) == 1) {
            logMessage("ui", "signal %d: closing as File > Exit does", int(byte));
            if (m_onTerminate)
                m_onTerminate();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Default handling returns before the pipe closes, so that onSignal is not left writing to a
    // closed descriptor.
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace corvane
