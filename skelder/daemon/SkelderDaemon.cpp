#include "skelder/daemon/SkelderDaemon.h"

#include "platform/base/Log.h"
#include "platform/usb/UsbBackend.h"
#include "platform/wdm/DeviceWatcher.h"
#include "platform/wdm/PnpManager.h"
#include "skelder/daemon/DaemonConfig.h"
#include "skelder/firmware/include/vna_protocol.h"
#include "skelder/loader/LoaderDriver.h"
#include "skelder/loader/LoaderInstallation.h"

#include <vector>

namespace corvane::skelder {

namespace {

constexpr unsigned kWatchPeriodMs = 1000;
constexpr unsigned kOncePeriodMs = 100;
// With --once, how long the loaded boards get to leave the bus and come back (the firmware
// disconnects for about a second and the host enumerates it anew), counted in the watcher's waits
// so that the simulated bus gives it in virtual time.
constexpr unsigned kOnceComeBackMs = 10000;

// Logs each start and counts the loaded boards; false when one failed.
bool report(const std::vector<wdm::PnpManager::Arrival>& arrivals, size_t* loaded)
{
    bool ok = true;
    for (const wdm::PnpManager::Arrival& a : arrivals) {
        if (wdm::ntSuccess(a.status)) {
            ++*loaded;
            logMessage("skelder", "%s %04x:%04x: firmware loaded", a.board.location.c_str(), a.board.vendorId,
                       a.board.productId);
        } else {
            logMessage("skelder", "%s %04x:%04x: loading failed (%s, 0x%08X)", a.board.location.c_str(),
                       a.board.vendorId, a.board.productId, wdm::ntStatusName(a.status), uint32_t(a.status));
            ok = false;
        }
    }
    return ok;
}

size_t boardsRunningFirmware(usb::UsbBackend& backend)
{
    size_t n = 0;
    for (const usb::UsbDeviceInfo& d : backend.devices())
        n += d.vendorId == VNA_USB_VENDOR && d.productId == VNA_USB_PRODUCT;
    return n;
}

} // namespace

int runDaemon(const DaemonOptions& options, const std::atomic<bool>& stop)
{
    DaemonConfig config;
    std::string error;
    if (!readDaemonConfig(options.configPath, &config, &error))
        logMessage("skelder", "%s; the defaults hold", error.c_str());
    std::vector<usb::UsbIdentity> identities(loaderIdentities().begin(), loaderIdentities().end());
    if (config.loadBlankBoards)
        identities.push_back(kBlankFx2Identity);
    else
        logMessage("skelder", "blank FX2 boards (%04x:%04x) are left alone (LoadBlankBoards=no in %s)",
                   kBlankFx2Identity.vendorId, kBlankFx2Identity.productId, options.configPath.c_str());
    usb::UsbBackend& backend = usb::UsbBackend::system();
    wdm::PnpManager pnp(backend, &DriverEntry, identities);
    if (!pnp.loaded())
        return 1;
    std::unique_ptr<wdm::DeviceWatcher> watcher = wdm::DeviceWatcher::system();
    size_t loaded = 0;
    bool ok = report(pnp.rescan(), &loaded);
    if (options.once) {
        // Loaded boards leave the bus (their stacks are removed) and come back as the VNA interface.
        for (unsigned waited = 0; (pnp.stackCount() > 0 || boardsRunningFirmware(backend) < loaded) && !stop &&
                                  waited < kOnceComeBackMs;
             waited += kOncePeriodMs)
            if (watcher->waitForChange(kOncePeriodMs))
                ok = report(pnp.rescan(), &loaded) && ok;
        const size_t running = boardsRunningFirmware(backend);
        if (running < loaded)
            logMessage("skelder", "%zu loaded board(s) did not come back in time", loaded - running);
        logMessage("skelder", "%zu board(s) run the VNA firmware (%04x:%04x)", running, VNA_USB_VENDOR,
                   VNA_USB_PRODUCT);
        return ok && running >= loaded ? 0 : 1;
    }
    logMessage("skelder", "watching for boards in their boot identity");
    while (!stop)
        if (watcher->waitForChange(kWatchPeriodMs))
            ok = report(pnp.rescan(), &loaded) && ok;
    return ok ? 0 : 1;
}

} // namespace corvane::skelder
