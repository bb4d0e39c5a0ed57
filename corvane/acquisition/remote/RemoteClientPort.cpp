/*
 * Keeps the one process-wide user interface port in an atomic pointer, so that any thread can
 * report a socket error, which is logged first and then shown if a port is set.
 */
#include "corvane/acquisition/remote/RemoteClientPort.h"

#include "platform/base/Log.h"

#include <atomic>
#include <system_error>

namespace corvane {

namespace {
std::atomic<RemoteClientPort*> g_port{nullptr};
} // namespace

void SetRemoteClientPort(RemoteClientPort* port) { g_port.store(port); }

RemoteClientPort* GetRemoteClientPort() { return g_port.load(); }

void ReportSocketError(int error)
{
    const std::string text = std::system_category().message(error);
    logMessage("remote", "socket error %d: %s", error, text.c_str());
    if (RemoteClientPort* port = g_port.load())
        port->ShowSocketError(text);
}

} // namespace corvane
