// The loader's driver entry, Plug and Play and power dispatch, and the IRP helpers.

#include "skelder/loader/LoaderDriver.h"

#include "platform/base/Log.h"
#include "platform/wdm/KernelEvent.h"
#include "skelder/loader/LoaderDeviceExtension.h"

namespace corvane::skelder {

using namespace wdm;

namespace {

LoaderDeviceExtension& extensionOf(DeviceObject& device) { return device.extension<LoaderDeviceExtension>(); }

// Waits for an IRP that a lower driver took; past the time-out it is cancelled, and the lower
// driver must then complete it.
void waitLowerCompletion(Irp& irp, const KernelEvent& event)
{
    // The event lives in ForwardIrpAndWait's stack frame and ForwardIrpCompletion still points to
    // it, so returning before it is set would leave the lower driver signalling a dead frame. That
    // is why a second expiry is fatal.
    if (event.wait(kLowerRequestWaitMs))
        return;
    logMessage("skelder", "a lower driver kept a request for %u ms: cancelling it", kLowerRequestWaitMs);
    irp.cancel();
    if (!event.wait(kLowerRequestWaitMs))
        fatalWaitExpired("a lower driver kept a cancelled request");
}

} // namespace

NtStatus DriverEntry(DriverObject& driver)
{
    driver.unload = &LoaderUnload;
    driver.setDispatch(IrpMajor::Pnp, &LoaderDispatchPnp);
    driver.setDispatch(IrpMajor::Power, &LoaderDispatchPnp);
    driver.addDevice = &LoaderAddDevice;
    return kStatusSuccess;
}

void LoaderUnload(DriverObject&) {}

NtStatus LoaderAddDevice(DriverObject& driver, DeviceObject& physicalDevice)
{
    DeviceObject* device = nullptr;
    const NtStatus status = createDevice<LoaderDeviceExtension>(driver, kFileDeviceUnknown, &device);
    if (!ntSuccess(status))
        return status;
    device->flags &= ~kDoDeviceInitializing;
    device->flags |= kDoDirectIo;
    LoaderDeviceExtension& ext = extensionOf(*device);
    ext.physicalDevice = &physicalDevice;
    ext.lowerDevice = attachDeviceToDeviceStack(*device, physicalDevice);
    // The device's own count keeps the total above 0 between requests, so removeEvent stays unset
    // until LoaderRemoveDevice gives this count up.
    ext.pendingIo = 1;
    return status;
}

// Once the count is acquired, each path gives it back exactly once: here at the end, or inside
// LoaderRemoveDevice, after which the device no longer exists.
NtStatus LoaderDispatchPnp(DeviceObject& device, Irp& irp)
{
    if (!AcquirePendingIo(device))
        return CompleteIrp(irp, kStatusDeletePending, 0);
    const IoStackLocation& location = irp.currentLocation();
    NtStatus status;
    if (location.major == IrpMajor::Power) {
        startNextPowerIrp(irp);
        irp.skipCurrentLocation();
        status = callPowerDriver(*extensionOf(device).lowerDevice, irp);
    } else {
        switch (location.minor) {
        case kPnpStartDevice:
            status = LoaderStartDevice(device, irp);
            break;
        case kPnpRemoveDevice:
            // Removal releases this request's count itself and deletes the device.
            return LoaderRemoveDevice(device, irp);
        case kPnpQueryCapabilities: {
            DeviceCapabilities* capabilities = location.capabilities;
            if (capabilities && capabilities->version >= 1) {
                // The lower drivers fill the structure in first, so the flag is set on the way
                // back up, where they can't overwrite it.
                status = ForwardIrpAndWait(device, irp);
                if (ntSuccess(status))
                    capabilities->surpriseRemovalOk = true;
                status = CompleteIrp(irp, status, irp.ioStatus.information);
            } else {
                status = PassIrpDown(device, irp);
            }
            break;
        }
        default:
            status = PassIrpDown(device, irp);
            break;
        }
    }
    ReleasePendingIo(device);
    return status;
}

NtStatus LoaderStartDevice(DeviceObject& device, Irp& irp)
{
    // The drivers below must have started the board before it can take the download's transfers,
    // so the IRP goes down first and is completed here afterwards.
    const NtStatus lower = ForwardIrpAndWait(device, irp);
    if (!ntSuccess(lower))
        return CompleteIrp(irp, lower, irp.ioStatus.information);
    const NtStatus status = DownloadImages(device);
    logMessage("skelder", "download %s", ntSuccess(status) ? "done" : ntStatusName(status));
    return CompleteIrp(irp, status, 0);
}

NtStatus LoaderRemoveDevice(DeviceObject& device, Irp& irp)
{
    LoaderDeviceExtension& ext = extensionOf(device);
    // Set before the counts are dropped, so that later arrivals back out. With nothing else in
    // flight the count goes 2, 1, 0 and the wait passes at once; with one other request it goes 3,
    // 2, 1 and that request's release sets the event.
    ext.removing = true;
    ReleasePendingIo(device); // this request's
    ReleasePendingIo(device); // the device's own
    if (!ext.removeEvent.wait(kRemoveWaitMs))
        fatalWaitExpired("requests still in flight at removal");
    const NtStatus status = PassIrpDown(device, irp);
    DetachAndDeleteDevice(device);
    return status;
}

NtStatus PassIrpDown(DeviceObject& device, Irp& irp)
{
    // The lower driver reuses this stack location and owns the IRP from the call on, so callers
    // use only the returned status.
    irp.skipCurrentLocation();
    return callDriver(*extensionOf(device).lowerDevice, irp);
}

NtStatus ForwardIrpAndWait(DeviceObject& device, Irp& irp)
{
    KernelEvent event;
    // A completion routine needs a stack location of its own below this one, hence a copy where
    // PassIrpDown skips. The caller must complete the IRP afterwards.
    irp.copyCurrentToNext();
    irp.setCompletionRoutine(&ForwardIrpCompletion, &event, true, true, true);
    NtStatus status = callDriver(*extensionOf(device).lowerDevice, irp);
    if (status == kStatusPending) {
        waitLowerCompletion(irp, event);
        status = irp.ioStatus.status;
    }
    return status;
}

NtStatus ForwardIrpCompletion(DeviceObject*, Irp&, void* event)
{
    static_cast<KernelEvent*>(event)->set();
    // Halts completion at this driver, so the IRP stays valid for the waiting thread, which
    // completes it later through CompleteIrp.
    return kStatusMoreProcessingRequired;
}

NtStatus CompleteIrp(Irp& irp, NtStatus status, uintptr_t information)
{
    irp.ioStatus = {status, information};
    completeRequest(irp);
    return status;
}

bool AcquirePendingIo(DeviceObject& device)
{
    LoaderDeviceExtension& ext = extensionOf(device);
    // Counting before reading the flag closes a race: either this request sees the removal, or the
    // removal sees its count and waits. The other order would let the device be deleted between
    // the two steps.
    ++ext.pendingIo;
    if (ext.removing) {
        // Backing out may drop the last count, so this path must signal too, or the removal would
        // wait in vain.
        if (--ext.pendingIo == 0)
            ext.removeEvent.set();
        return false;
    }
    return true;
}

void ReleasePendingIo(DeviceObject& device)
{
    LoaderDeviceExtension& ext = extensionOf(device);
    if (--ext.pendingIo == 0)
        ext.removeEvent.set();
}

void DetachAndDeleteDevice(DeviceObject& device)
{
    // The lower device is read from the extension, which goes away with the device, so detaching
    // comes first.
    detachDevice(*extensionOf(device).lowerDevice);
    deleteDevice(&device);
}

} // namespace corvane::skelder
