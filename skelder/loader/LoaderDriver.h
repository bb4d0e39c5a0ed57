#pragma once
// The firmware loader: a function driver for FX2 boards in their boot identity. On START_DEVICE it
// holds the 8051 in reset, writes the loader image with the chip's RAM-write request, lets the
// loader run, writes the firmware image (records above 0x1B3F through the loader's request, the
// others with the 8051 held again through the chip's request) and starts the firmware, which then
// re-enumerates as the VNA interface. Runs on the Plug and Play manager's thread and blocks it for
// the download; keeps no global state (everything is in the device extension).

#include "platform/base/ByteOrder.h"
#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/Irp.h"

#include <cstdint>

namespace corvane::skelder {

using wdm::DeviceObject;
using wdm::DriverObject;
using wdm::Irp;
using wdm::NtStatus;

// Records at or below this 8051 address go by the chip's request 0xA0, those above by the loader's 0xA3.
inline constexpr uint16_t kLastInternalAddress = 0x1B3F;
// The tag of the vendor request blocks: 'W' 'd' 'm' ' '.
inline constexpr uint32_t kVendorRequestTag = wdm::poolTag('W', 'd', 'm', ' ');

// --- driver entry and Plug and Play (LoaderDriver.cpp) ---
NtStatus DriverEntry(DriverObject& driver);
void LoaderUnload(DriverObject& driver);
NtStatus LoaderAddDevice(DriverObject& driver, DeviceObject& physicalDevice);
NtStatus LoaderDispatchPnp(DeviceObject& device, Irp& irp);
NtStatus LoaderStartDevice(DeviceObject& device, Irp& irp);
NtStatus LoaderRemoveDevice(DeviceObject& device, Irp& irp);
NtStatus PassIrpDown(DeviceObject& device, Irp& irp);
NtStatus ForwardIrpAndWait(DeviceObject& device, Irp& irp);
NtStatus ForwardIrpCompletion(DeviceObject* device, Irp& irp, void* event);
NtStatus CompleteIrp(Irp& irp, NtStatus status, uintptr_t information);
bool AcquirePendingIo(DeviceObject& device);
void ReleasePendingIo(DeviceObject& device);
void DetachAndDeleteDevice(DeviceObject& device);

// --- the download (LoaderDownload.cpp) ---
// The six steps with the embedded images, or with the given ones. The first failure ends the
// sequence with the 8051 held, so that no partly written program runs, and is the result (the
// status of the 0x7F92 write excepted).
NtStatus DownloadImages(DeviceObject& device);
NtStatus DownloadImages(DeviceObject& device, ByteView loader, ByteView firmware);
// hold 1 holds the 8051 in reset, 0 lets it run; the status of the FX2's CPUCS write.
NtStatus Set8051Reset(DeviceObject& device, uint8_t hold);
// Sends one image after checking it whole; the first failed transfer's status, else success.
NtStatus WriteImageRecords(DeviceObject& device, ByteView records);
NtStatus SubmitUrbSync(DeviceObject& device, void* urb);

} // namespace corvane::skelder
