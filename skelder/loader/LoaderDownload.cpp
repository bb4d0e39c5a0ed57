// The download: the 8051 reset writes, the two passes over an image, and the synchronous URB
// submission to the lower driver. One vendor request block per call, from the driver's pool, reused
// for each transfer of the call and freed on every way out.

#include "skelder/loader/LoaderDriver.h"

#include "platform/base/Log.h"
#include "platform/wdm/KernelEvent.h"
#include "platform/wdm/Urb.h"
#include "skelder/firmware/SkelderImages.h"
#include "skelder/firmware/include/fx2_boot.h"
#include "skelder/loader/ImageRecords.h"
#include "skelder/loader/LoaderDeviceExtension.h"

#include <functional>

namespace corvane::skelder {

using namespace wdm;

namespace {

using VendorRequestBlock = PoolPtr<ControlVendorRequestUrb>;

VendorRequestBlock allocateBlock(DeviceObject& device)
{
    return poolNew<ControlVendorRequestUrb>(*device.driver().pool, kVendorRequestTag);
}

// Zeroes the block and fills it for one host-to-device vendor request; short transfers are not
// accepted.
void fillVendorRequest(ControlVendorRequestUrb& urb, uint8_t request, uint16_t value, uint8_t* data, uint32_t length)
{
    urb = ControlVendorRequestUrb{};
    urb.header.length = sizeof(ControlVendorRequestUrb);
    urb.header.function = kUrbFunctionVendorDevice;
    urb.transferBufferLength = length;
    urb.transferBuffer = data;
    urb.request = request;
    urb.value = value;
}

void keepFirstFailure(NtStatus* first, NtStatus status)
{
    if (ntSuccess(*first) && !ntSuccess(status))
        *first = status;
}

} // namespace

NtStatus DownloadImages(DeviceObject& device) { return DownloadImages(device, loaderImage(), firmwareImage()); }

NtStatus DownloadImages(DeviceObject& device, ByteView loader, ByteView firmware)
{
    const std::function<NtStatus()> steps[] = {
        [&] { return Set8051Reset(device, 1); },
        [&] { return WriteImageRecords(device, loader); },
        [&] { return Set8051Reset(device, 0); }, // the loader runs
        [&] { return WriteImageRecords(device, firmware); },
        [&] { return Set8051Reset(device, 1); },
        [&] { return Set8051Reset(device, 0); }, // the firmware runs
    };
    for (const auto& step : steps) {
        const NtStatus status = step();
        if (!ntSuccess(status)) {
            Set8051Reset(device, 1); // best effort: the request that failed may have been the hold
            return status;
        }
    }
    return kStatusSuccess;
}

NtStatus Set8051Reset(DeviceObject& device, uint8_t hold)
{
    VendorRequestBlock urb = allocateBlock(device);
    if (!urb)
        return kStatusInsufficientResources;
    uint8_t data = hold;
    // CPUCS of the older EZ-USB first; an FX2 has no register there, so its answer is discarded.
    fillVendorRequest(*urb, FX2_REQ_RAM_WRITE, EZUSB_CPUCS, &data, 1);
    SubmitUrbSync(device, urb.get());
    // FX2 TRM 15.5: CPUCS bit 0 (8051RES) holds the CPU; the chip serves 0xA0 itself (TRM 3.8).
    data = hold;
    fillVendorRequest(*urb, FX2_REQ_RAM_WRITE, FX2_CPUCS, &data, 1);
    return SubmitUrbSync(device, urb.get());
}

NtStatus WriteImageRecords(DeviceObject& device, ByteView records)
{
    size_t count = 0;
    const NtStatus valid = validateImage(records, &count);
    if (!ntSuccess(valid))
        return valid;
    VendorRequestBlock urb = allocateBlock(device);
    if (!urb)
        return kStatusInsufficientResources;
    NtStatus first = kStatusSuccess;
    auto send = [&](uint8_t request, IntelHexRecord& record) {
        fillVendorRequest(*urb, request, record.address, record.data.data(), record.length);
        const NtStatus status = SubmitUrbSync(device, urb.get());
        keepFirstFailure(&first, status);
        return ntSuccess(status);
    };
    // External records through the running loader; a failure ends this pass only.
    for (size_t i = 0; i < count; ++i) {
        IntelHexRecord record = imageRecord(records, i);
        if (record.address > kLastInternalAddress && !send(FX2_REQ_EXT_RAM_WRITE, record))
            break;
    }
    // The loader lives in the internal RAM it is about to be overwritten in: hold the 8051 first.
    Set8051Reset(device, 1);
    for (size_t i = 0; i < count; ++i) {
        IntelHexRecord record = imageRecord(records, i);
        if (record.address <= kLastInternalAddress && !send(FX2_REQ_RAM_WRITE, record))
            break;
    }
    return first;
}

NtStatus SubmitUrbSync(DeviceObject& device, void* urb)
{
    DeviceObject& lower = *device.extension<LoaderDeviceExtension>().lowerDevice;
    KernelEvent event;
    IoStatusBlock ioStatus;
    PoolPtr<Irp> irp =
        buildInternalDeviceControl(*device.driver().pool, kIoctlInternalSubmitUrb, lower, urb, &event, &ioStatus);
    if (!irp)
        return kStatusInsufficientResources;
    NtStatus status = callDriver(lower, *irp);
    if (status == kStatusPending) {
        if (!event.wait(kLowerRequestWaitMs)) {
            logMessage("skelder", "a transfer was not done in %u ms: cancelling it", kLowerRequestWaitMs);
            irp->cancel();
            if (!event.wait(kLowerRequestWaitMs))
                fatalWaitExpired("a lower driver kept a cancelled transfer");
        }
        status = ioStatus.status;
    }
    return status;
}

} // namespace corvane::skelder
