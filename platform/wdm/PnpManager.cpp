/*
 * Keeps one device stack per board location in step with the boards the USB back end lists. The
 * constructor runs the driver's entry routine; after that, rescan() removes the stacks of boards
 * that left and has arrive() build and start stacks for new ones, noting in m_failed the locations
 * where this failed. Requests enter at the top of a stack and are waited for, so the steps for a
 * board run one after another. topOf() looks the stack up in m_stacks, so an entry must exist
 * before arrive() sends requests and until remove() is done.
 */
#include "platform/wdm/PnpManager.h"

#include "platform/base/Log.h"
#include "platform/wdm/KernelEvent.h"

#include <algorithm>

namespace corvane::wdm {

namespace {

NtStatus sendAndWait(PoolAllocator& pool, DeviceObject& top, IrpMajor major, uint8_t minor,
                     DeviceCapabilities* capabilities)
{
    PoolPtr<Irp> irp = allocateIrp(pool, top);
    if (!irp)
        return kStatusInsufficientResources;
    // The IRP holds pointers to these two locals, so this function must not return while a driver
    // still has the request.
    KernelEvent done;
    IoStatusBlock result;
    irp->setMakerCompletion(&done, &result);
    // The preset is the answer when the drivers leave the status alone: not supported for Plug and
    // Play, success for power.
    irp->ioStatus = {major == IrpMajor::Pnp ? kStatusNotSupported : kStatusSuccess, 0};
    IoStackLocation& first = irp->firstLocation();
    first.major = major;
    first.minor = minor;
    first.capabilities = capabilities;
    const NtStatus status = major == IrpMajor::Power ? callPowerDriver(top, *irp) : callDriver(top, *irp);
    // Any other value is taken as final and the IRP is freed on return, so a driver that keeps it
    // has to return kStatusPending.
    if (status != kStatusPending)
        return status;
    // Waits 30 s for the answer and another 30 s after the cancel, so a stuck request stops the
    // process after about 60 s.
    if (!done.wait(kLowerRequestWaitMs)) {
        irp->cancel();
        if (!done.wait(kLowerRequestWaitMs))
            fatalWaitExpired("a driver kept a cancelled Plug and Play request");
    }
    return result.status;
}

} // namespace

NtStatus sendPnpRequest(PoolAllocator& pool, DeviceObject& top, uint8_t minor, DeviceCapabilities* capabilities)
{
    return sendAndWait(pool, top, IrpMajor::Pnp, minor, capabilities);
}

NtStatus sendPowerRequest(PoolAllocator& pool, DeviceObject& top, uint8_t minor)
{
    return sendAndWait(pool, top, IrpMajor::Power, minor, nullptr);
}

PnpManager::PnpManager(usb::UsbBackend& backend, DriverEntryRoutine driverEntry,
                       std::span<const usb::UsbIdentity> identities, PoolAllocator& pool)
    : m_backend(backend), m_pool(pool), m_lower(backend, pool), m_identities(identities.begin(), identities.end())
{
    m_driver.pool = &pool;
    const NtStatus status = driverEntry(m_driver);
    m_loaded = ntSuccess(status) && m_driver.addDevice;
    if (!m_loaded)
        logMessage("wdm", "driver entry failed (%s)", ntStatusName(status));
}

PnpManager::~PnpManager()
{
    // Entries stay in the map during the loop because remove() finds the top through it; the
    // driver unloads last, since removal runs its dispatch routines.
    for (auto& [location, stack] : m_stacks)
        remove(stack, false);
    m_stacks.clear();
    if (m_loaded && m_driver.unload)
        m_driver.unload(m_driver);
}

DeviceObject* PnpManager::topOf(const std::string& location) const
{
    auto it = m_stacks.find(location);
    if (it == m_stacks.end())
        return nullptr;
    DeviceObject* top = it->second.physical;
    while (top->attachedDevice)
        top = top->attachedDevice;
    return top;
}

bool PnpManager::installedFor(const usb::UsbDeviceInfo& board) const
{
    return std::any_of(m_identities.begin(), m_identities.end(), [&](const usb::UsbIdentity& id) {
        return id.vendorId == board.vendorId && id.productId == board.productId;
    });
}

std::vector<PnpManager::Arrival> PnpManager::rescan()
{
    std::vector<Arrival> arrivals;
    const std::vector<usb::UsbDeviceInfo> boards = m_backend.devices();
    auto present = [&](const std::string& location) {
        return std::any_of(boards.begin(), boards.end(), [&](const usb::UsbDeviceInfo& b) { return b.location == location; });
    };
    for (auto it = m_stacks.begin(); it != m_stacks.end();) {
        if (present(it->first)) {
            ++it;
            continue;
        }
        remove(it->second, true);
        it = m_stacks.erase(it);
    }
    // A board that failed is not tried again on each rescan; its location must first vanish from
    // the list, as when it is unplugged.
    std::erase_if(m_failed, [&](const std::string& location) { return !present(location); });
    if (!m_loaded)
        return arrivals;
    for (const usb::UsbDeviceInfo& board : boards) {
        if (!installedFor(board) || m_stacks.count(board.location) || m_failed.count(board.location))
            continue;
        const NtStatus status = arrive(board);
        if (!ntSuccess(status))
            m_failed.insert(board.location);
        arrivals.push_back({board, status});
    }
    return arrivals;
}

NtStatus PnpManager::arrive(const usb::UsbDeviceInfo& board)
{
    DeviceObject* physical = m_lower.createPhysicalDevice(board);
    if (!physical)
        return kStatusInsufficientResources;
    const NtStatus added = m_driver.addDevice(m_driver, *physical);
    // A driver that reports success without attaching leaves nothing above the physical object to
    // start, so this counts as kStatusUnsuccessful.
    if (!ntSuccess(added) || !physical->attachedDevice) {
        deleteDevice(physical);
        return ntSuccess(added) ? kStatusUnsuccessful : added;
    }
    Stack& stack = m_stacks[board.location];
    stack = {board, physical};
    DeviceObject* top = topOf(board.location);
    DeviceCapabilities capabilities;
    // The result is only logged; the start request follows even if the query fails.
    const NtStatus queried = sendPnpRequest(m_pool, *top, kPnpQueryCapabilities, &capabilities);
    logMessage("wdm", "%s %04x:%04x: capabilities %s, surprise removal %s", board.location.c_str(), board.vendorId,
               board.productId, ntStatusName(queried), capabilities.surpriseRemovalOk ? "ok" : "not ok");
    const NtStatus started = sendPnpRequest(m_pool, *top, kPnpStartDevice);
    if (!ntSuccess(started)) {
        // The board was not found missing, so no surprise removal is sent; the erase comes second
        // because `stack` refers into the map.
        remove(stack, false);
        m_stacks.erase(board.location);
    }
    return started;
}

void PnpManager::remove(Stack& stack, bool surprise)
{
    if (DeviceObject* top = topOf(stack.board.location)) {
        // The results are ignored: what is still attached afterwards decides whether the physical
        // object can be deleted.
        if (surprise)
            sendPnpRequest(m_pool, *top, kPnpSurpriseRemoval);
        // The function driver passes removal down to the physical device object and deletes its own.
        sendPnpRequest(m_pool, *top, kPnpRemoveDevice);
    }
    if (stack.physical->attachedDevice) {
        // Deleting it would leave the driver above with a dangling lower device: keep it.
        logMessage("wdm", "%s: a driver stayed attached after removal", stack.board.location.c_str());
        return;
    }
    deleteDevice(stack.physical);
}

} // namespace corvane::wdm
