#pragma once
// The Plug and Play manager of the layer: builds a device stack for each board of an identity the
// function driver is installed for (a physical device object of the USB lower driver, the function
// driver's AddDevice, QUERY_CAPABILITIES, START_DEVICE) and tears it down when the board leaves the
// bus (SURPRISE_REMOVAL, REMOVE_DEVICE). Runs on one thread, the caller's, one request at a time;
// owns the lower driver and the physical device objects.

#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbIdentities.h"
#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/UsbLowerDriver.h"

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace corvane::wdm {

using DriverEntryRoutine = NtStatus (*)(DriverObject& driver);

// Sends one Plug and Play request to the top of a stack and waits for its completion (the request
// starts as kStatusNotSupported, so that a stack that handles nothing says so).
NtStatus sendPnpRequest(PoolAllocator& pool, DeviceObject& top, uint8_t minor, DeviceCapabilities* capabilities = nullptr);
// The same for a power request.
NtStatus sendPowerRequest(PoolAllocator& pool, DeviceObject& top, uint8_t minor);

class PnpManager {
public:
    // Loads the function driver (its entry routine) for boards of `identities` on `backend`.
    PnpManager(usb::UsbBackend& backend, DriverEntryRoutine driverEntry, std::span<const usb::UsbIdentity> identities,
               PoolAllocator& pool = PoolAllocator::system());
    // Removes every stack left and unloads the driver.
    ~PnpManager();
    PnpManager(const PnpManager&) = delete;
    PnpManager& operator=(const PnpManager&) = delete;

    // False when the driver's entry routine failed: no boards are taken then.
    bool loaded() const { return m_loaded; }

    struct Arrival {
        usb::UsbDeviceInfo board;
        NtStatus status; // of AddDevice, or of START_DEVICE
    };
    // Compares the bus with the stacks: removes the stacks of boards that left, and builds and
    // starts one for each new board of an installed identity. A board whose start failed is not
    // tried again until it has left the bus.
    std::vector<Arrival> rescan();
    // Stacks in place (started boards that have not left the bus yet).
    size_t stackCount() const { return m_stacks.size(); }
    // The top of the stack of a board (null when there is none).
    DeviceObject* topOf(const std::string& location) const;

private:
    struct Stack {
        usb::UsbDeviceInfo board;
        DeviceObject* physical = nullptr;
    };
    NtStatus arrive(const usb::UsbDeviceInfo& board);
    void remove(Stack& stack, bool surprise);
    bool installedFor(const usb::UsbDeviceInfo& board) const;

    usb::UsbBackend& m_backend;
    PoolAllocator& m_pool;
    UsbLowerDriver m_lower;
    DriverObject m_driver;
    std::vector<usb::UsbIdentity> m_identities;
    bool m_loaded = false;
    std::map<std::string, Stack> m_stacks; // by location
    std::set<std::string> m_failed;        // locations whose start failed, while on the bus
};

} // namespace corvane::wdm
