#pragma once
// Tells the Plug and Play thread when boards may have arrived or left: libusb hot-plug events for
// real boards, or, on the simulated bus, the emulated boards' own time passing (the emulator runs
// only when the host calls it, so the watcher is the host that lets a board re-enumerate). One
// thread, the Plug and Play manager's; owned by the daemon.

#include <memory>

namespace corvane::wdm {

class DeviceWatcher {
public:
    virtual ~DeviceWatcher() = default;
    // Waits up to `timeoutMs` for a change on the bus (on the simulated bus, of the boards' virtual
    // time); true when there may be one (a rescan is due).
    virtual bool waitForChange(unsigned timeoutMs) = 0;

    // The watcher for the USB layer's setting: the simulated bus when it is active, libusb otherwise.
    static std::unique_ptr<DeviceWatcher> system();
};

} // namespace corvane::wdm
