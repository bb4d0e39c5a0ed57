/*
 * Sends the port calls of all threads to a single back end, under one mutex. backend() creates it
 * at the first call that needs it, and it stays until SetPortBackend replaces it. PortOpen and
 * PortClose count users, so that ports are released at the last close; reads, writes and probes do
 * not consult that count.
 */
#include "platform/parport/PortIo.h"

#include "platform/parport/PpdevBackend.h"
#include "platform/parport/SimPortBackend.h"
#include "sim/parport/SimPrinterPortVna.h"

#include <cctype>
#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace corvane::parport {

namespace {

std::mutex g_mutex;
// An object of this library, whose address dladdr maps to the library's file.
const char g_locator = 0;
std::unique_ptr<PortBackend> g_backend;
// Successful opens not yet closed; a failed open is not counted.
int g_users = 0;

// With g_mutex held.
PortBackend& backend()
{
    // The choice is made once: a later change in PrinterPortSimActive has no effect while a back
    // end exists.
    if (!g_backend) {
        if (sim::PrinterPortSimActive())
            g_backend = std::make_unique<SimPortBackend>();
        else
            g_backend = std::make_unique<PpdevBackend>();
    }
    return *g_backend;
}

// The decimal number that makes up the whole of `digits`, or -1.
int wholeNumber(const std::string& digits)
{
    // Two digits at most keep n below 100, so the sum cannot overflow.
    if (digits.empty() || digits.size() > 2)
        return -1;
    int n = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

int PortIndexForName(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("lpt", 0) == 0) {
        const int n = wholeNumber(lower.substr(3));
        // Printer names count from 1 and indexes from 0: LPT1 gives 0, and LPT0 is refused.
        return n >= 1 && n <= PpdevBackend::kMaxPorts ? n - 1 : -1;
    }
    for (const char* prefix : {"/dev/parport", "parport"}) {
        const std::string p = prefix;
        if (lower.rfind(p, 0) == 0) {
            const int n = wholeNumber(lower.substr(p.size()));
            return n >= 0 && n < PpdevBackend::kMaxPorts ? n : -1;
        }
    }
    return -1;
}

uint64_t PortBackend::clockNs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool PortOpen(std::string* error)
{
    std::lock_guard lock(g_mutex);
    if (!backend().open(error))
        return false;
    ++g_users;
    return true;
}

void PortClose()
{
    std::lock_guard lock(g_mutex);
    // A close without a matching open does nothing, so the count never goes negative.
    if (g_users > 0 && --g_users == 0)
        backend().release();
}

bool PortWrite(uint32_t address, uint8_t value)
{
    std::lock_guard lock(g_mutex);
    return backend().write(address, value);
}

bool PortRead(uint32_t address, uint8_t* value)
{
    std::lock_guard lock(g_mutex);
    return backend().read(address, value);
}

bool PortProbe(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    return backend().probe(name);
}

uint64_t PortClockNs()
{
    std::lock_guard lock(g_mutex);
    return backend().clockNs();
}

void PortPause()
{
    {
        std::lock_guard lock(g_mutex);
        if (backend().pause())
            return;
    }
    // Reached after the lock is released, so that other threads can use the port during the wait.
    std::this_thread::yield();
}

std::string PortLayerFolder()
{
    Dl_info info{};
    if (dladdr(&g_locator, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    // The + 1 keeps the slash: /a/b.so gives /a/.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

void SetPortBackend(std::unique_ptr<PortBackend> replacement)
{
    std::lock_guard lock(g_mutex);
    // The old back end lets go of its ports before it is destroyed, so the new one can claim them.
    // With null, the next port call chooses afresh.
    if (g_backend)
        g_backend->release();
    g_backend = std::move(replacement);
}

} // namespace corvane::parport
