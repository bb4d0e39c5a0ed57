/*
 * Requests enter through the static dispatch, which finds its object through the driver's context
 * pointer and splits URBs from Plug and Play and power requests. Both paths record what they saw,
 * then consult the plan, and unless that completes the IRP with a failure they end in forward,
 * which sends it down or completes it at the bottom of the stack. One mutex guards the records,
 * the URB rules and the hold state. The start status, the later flag and the worker list are used
 * without it, so set the plan before requests flow.
 */
#include "FaultLowerDriver.h"

#include "platform/wdm/Urb.h"

#include <chrono>

namespace corvane::wdm::test {

namespace {

struct FaultDevice {
    DeviceObject* below = nullptr;
};

// Bounds a hold: without a release() the held request goes on after ten seconds instead of hanging
// the test run.
constexpr unsigned kHoldLimitMs = 10000;

NtStatus complete(Irp& irp, NtStatus status, uintptr_t information = 0)
{
    irp.ioStatus = {status, information};
    // The IRP may be freed once it is completed, so the return value comes from the parameter and
    // not from the IRP.
    completeRequest(irp);
    return status;
}

} // namespace

NtStatus faultStatus(UrbFault fault)
{
    switch (fault) {
    case UrbFault::Stall:
        return kStatusUnsuccessful;
    case UrbFault::Timeout:
        return kStatusIoTimeout;
    case UrbFault::DeviceGone:
        return kStatusDeviceNotConnected;
    case UrbFault::Short:
        return kStatusDeviceDataError;
    }
    return kStatusUnsuccessful;
}

void FaultPool::refuse(uint32_t tag, size_t allowed)
{
    std::lock_guard lock(m_mutex);
    m_tag = tag;
    m_allowed = allowed;
}

void FaultPool::admitAll()
{
    std::lock_guard lock(m_mutex);
    m_tag.reset();
}

bool FaultPool::admit(size_t, uint32_t tag)
{
    std::lock_guard lock(m_mutex);
    // With no tag set everything is admitted, and tag 0 matches every allocation. After
    // refuse(tag, 1) the first matching allocation lowers m_allowed to 0 and the next is refused;
    // freeing a block gives no allowance back.
    if (!m_tag || (*m_tag != 0 && *m_tag != tag))
        return true;
    if (m_allowed == 0)
        return false;
    --m_allowed;
    return true;
}

FaultLowerDriver::FaultLowerDriver(PoolAllocator& pool)
{
    m_driver.pool = &pool;
    m_driver.context = this;
    for (IrpMajor major : {IrpMajor::Pnp, IrpMajor::Power, IrpMajor::InternalDeviceControl})
        m_driver.setDispatch(major, &FaultLowerDriver::dispatch);
}

FaultLowerDriver::~FaultLowerDriver()
{
    // A held request is let go first, then the workers are joined, because they still use the
    // device objects deleted below.
    release();
    for (std::thread& worker : m_workers)
        worker.join();
    for (DeviceObject* device : m_devices) {
        // Detaches only while this device is still the one directly above, so a link already
        // undone is left alone.
        if (DeviceObject* below = device->extension<FaultDevice>().below; below && below->attachedDevice == device)
            detachDevice(*below);
        deleteDevice(device);
    }
}

DeviceObject* FaultLowerDriver::create(DeviceObject* below)
{
    DeviceObject* device = nullptr;
    if (!ntSuccess(createDevice<FaultDevice>(m_driver, kFileDeviceUnknown, &device)))
        return nullptr;
    device->flags &= ~kDoDeviceInitializing;
    if (below)
        device->extension<FaultDevice>().below = attachDeviceToDeviceStack(*device, *below);
    m_devices.push_back(device);
    return device;
}

void FaultLowerDriver::failUrb(std::function<bool(const SeenUrb&)> match, UrbFault fault, size_t occurrence)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back({std::move(match), fault, occurrence});
}

void FaultLowerDriver::holdPnp(uint8_t minor)
{
    std::lock_guard lock(m_mutex);
    m_holdMinor = minor;
    m_holding = false;
    m_released = false;
}

bool FaultLowerDriver::waitHeld(unsigned timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_holding; });
}

void FaultLowerDriver::release()
{
    std::lock_guard lock(m_mutex);
    // A release that comes before the request is remembered: the request then passes without
    // waiting, until holdPnp() resets the flag.
    m_released = true;
    m_holdChanged.notify_all();
}

std::vector<SeenUrb> FaultLowerDriver::urbs() const
{
    std::lock_guard lock(m_mutex);
    return m_urbs;
}

std::vector<SeenRequest> FaultLowerDriver::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FaultLowerDriver::clearRecord()
{
    std::lock_guard lock(m_mutex);
    m_urbs.clear();
    m_requests.clear();
}

std::optional<UrbFault> FaultLowerDriver::planFor(const SeenUrb& urb)
{
    std::lock_guard lock(m_mutex);
    m_urbs.push_back(urb);
    if (m_gone)
        return UrbFault::DeviceGone;
    for (Rule& rule : m_rules) {
        // With occurrence 1, the first match compares 0 and goes through, the second compares 1
        // and fails, and later ones go through again. A rule that fires ends the loop, so rules
        // after it do not count this URB. The matcher runs under the mutex and must not call back
        // into this object.
        if (!rule.match(urb) || rule.seen++ != rule.occurrence)
            continue;
        m_gone = rule.fault == UrbFault::DeviceGone;
        return rule.fault;
    }
    return std::nullopt;
}

NtStatus FaultLowerDriver::dispatch(DeviceObject& device, Irp& irp)
{
    auto& self = *static_cast<FaultLowerDriver*>(device.driver().context);
    const IoStackLocation& location = irp.currentLocation();
    if (location.major == IrpMajor::InternalDeviceControl)
        return self.dispatchUrb(device, irp);
    {
        std::unique_lock lock(self.m_mutex);
        self.m_requests.push_back({location.major, location.minor});
        if (location.major == IrpMajor::Pnp && self.m_holdMinor == location.minor) {
            // Clearing the minor makes the hold apply to one request. The wait gives up the mutex,
            // so release() and the record functions work while the request is held.
            self.m_holdMinor.reset();
            self.m_holding = true;
            self.m_holdChanged.notify_all();
            self.m_holdChanged.wait_for(lock, std::chrono::milliseconds(kHoldLimitMs), [&] { return self.m_released; });
        }
    }
    if (location.major == IrpMajor::Pnp && location.minor == kPnpStartDevice && !ntSuccess(self.m_startStatus))
        return complete(irp, self.m_startStatus);
    if (location.major == IrpMajor::Power)
        startNextPowerIrp(irp);
    return self.forward(device, irp);
}

NtStatus FaultLowerDriver::forward(DeviceObject& device, Irp& irp)
{
    DeviceObject* below = device.extension<FaultDevice>().below;
    if (!below) {
        const auto* urb = static_cast<const ControlVendorRequestUrb*>(irp.currentLocation().argument1);
        const bool vendor = urb && urb->header.function == kUrbFunctionVendorDevice;
        // At the bottom, a vendor request reports zero bytes transferred; other requests keep the
        // information value they arrived with.
        return complete(irp, kStatusSuccess, vendor ? 0 : irp.ioStatus.information);
    }
    // Read before the skip, which changes the location that counts as current.
    const IrpMajor major = irp.currentLocation().major;
    irp.skipCurrentLocation();
    return major == IrpMajor::Power ? callPowerDriver(*below, irp) : callDriver(*below, irp);
}

NtStatus FaultLowerDriver::dispatchUrb(DeviceObject& device, Irp& irp)
{
    void* argument = irp.currentLocation().argument1;
    const auto& header = *static_cast<const UrbHeader*>(argument);
    SeenUrb seen{header.function, 0, 0, 0, {}};
    // The length is checked before the cast, so the longer structure's fields are read only when
    // the sender supplied them.
    if (header.function == kUrbFunctionVendorDevice && header.length == sizeof(ControlVendorRequestUrb)) {
        const auto& urb = *static_cast<const ControlVendorRequestUrb*>(argument);
        seen.request = urb.request;
        seen.value = urb.value;
        seen.length = urb.transferBufferLength;
        if (!(urb.transferFlags & kUrbTransferDirectionIn) && urb.transferBuffer) {
            const auto* data = static_cast<const uint8_t*>(urb.transferBuffer);
            seen.data.assign(data, data + urb.transferBufferLength);
        }
    }
    // A planned failure completes at once on the calling thread, even when completion from a
    // worker is switched on.
    if (const std::optional<UrbFault> fault = planFor(seen))
        return complete(irp, faultStatus(*fault));
    if (!m_later)
        return forward(device, irp);
    for (std::thread& worker : m_workers)
        worker.join(); // each finished: its caller waited for the completion
    m_workers.clear();
    // The worker holds references, so the device and the IRP must live until completion, which can
    // come before this function has returned pending.
    m_workers.emplace_back([this, &device, &irp] { forward(device, irp); });
    return kStatusPending;
}

} // namespace corvane::wdm::test
