#pragma once
// I/O request packets of the WDM-shaped layer: one stack location per driver of a device stack,
// completion routines that run on the way back up, cancellation, and the I/O status. An IRP is
// owned by the party that made it (the Plug and Play manager, a driver that built an internal
// request); drivers of the stack borrow it from the call until they complete it.

#include "platform/wdm/NtStatus.h"
#include "platform/wdm/Pool.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace corvane::wdm {

class DeviceObject;
class Irp;
class KernelEvent;

enum class IrpMajor : uint8_t { Pnp, Power, InternalDeviceControl };
inline constexpr size_t kIrpMajorCount = 3;

// Plug and Play minor codes.
inline constexpr uint8_t kPnpStartDevice = 0x00;
inline constexpr uint8_t kPnpRemoveDevice = 0x02;
inline constexpr uint8_t kPnpStopDevice = 0x04;
inline constexpr uint8_t kPnpQueryCapabilities = 0x09;
inline constexpr uint8_t kPnpSurpriseRemoval = 0x17;
// Power minor codes.
inline constexpr uint8_t kPowerSetPower = 0x02;
inline constexpr uint8_t kPowerQueryPower = 0x03;

// The internal device-control code that hands a URB to the USB lower driver.
inline constexpr uint32_t kIoctlInternalSubmitUrb = 0x220003;

// The capabilities record of QUERY_CAPABILITIES (only the members the drivers here use).
struct DeviceCapabilities {
    uint16_t version = 1;
    bool surpriseRemovalOk = false;
};

struct IoStatusBlock {
    NtStatus status = kStatusSuccess;
    uintptr_t information = 0;
};

// Runs while the IRP completes, with the device object of the driver that set it; returning
// kStatusMoreProcessingRequired stops the completion there and gives the IRP back to that driver.
using CompletionRoutine = NtStatus (*)(DeviceObject* device, Irp& irp, void* context);
// Runs when the IRP is cancelled while a driver holds it; that driver then completes it.
using CancelRoutine = void (*)(Irp& irp, void* context);

struct IoStackLocation {
    IrpMajor major = IrpMajor::Pnp;
    uint8_t minor = 0;
    DeviceCapabilities* capabilities = nullptr; // QUERY_CAPABILITIES
    uint32_t ioControlCode = 0;                 // internal device control
    void* argument1 = nullptr;                  // kIoctlInternalSubmitUrb: the URB
    DeviceObject* device = nullptr;             // the device object this location was sent to

    CompletionRoutine completion = nullptr;
    void* completionContext = nullptr;
    DeviceObject* completionDevice = nullptr;
    bool invokeOnSuccess = false;
    bool invokeOnError = false;
    bool invokeOnCancel = false;
};

class Irp {
public:
    explicit Irp(uint8_t stackSize);
    Irp(const Irp&) = delete;
    Irp& operator=(const Irp&) = delete;

    IoStatusBlock ioStatus;

    // The location of the driver that is working on the IRP, and the one it fills for the next
    // lower driver. The maker of the IRP fills `firstLocation()` before the first call.
    IoStackLocation& currentLocation() { return m_stack[m_current]; }
    IoStackLocation& nextLocation() { return m_stack[m_current - 1]; }
    IoStackLocation& firstLocation() { return m_stack.back(); }
    bool hasNextLocation() const { return m_current > 0; }
    // The next location gets this one's parameters, without its completion routine.
    void copyCurrentToNext();
    // The next driver works on this very location (the IRP is passed down untouched).
    void skipCurrentLocation() { ++m_current; }
    // Sets a completion routine on the next location, to run for the device object of this one.
    void setCompletionRoutine(CompletionRoutine routine, void* context, bool onSuccess, bool onError, bool onCancel);

    // Cancellation: returns the previous routine (null when cancel already took the IRP).
    CancelRoutine setCancelRoutine(CancelRoutine routine, void* context = nullptr);
    void cancel();
    bool cancelled() const;

    // An IRP built by the layer for a driver signals the maker's event and copies the final status
    // into the maker's I/O status block when its completion reaches the top.
    void setMakerCompletion(KernelEvent* event, IoStatusBlock* ioStatusBlock);

private:
    friend NtStatus callDriver(DeviceObject& device, Irp& irp);
    friend void completeRequest(Irp& irp);

    std::vector<IoStackLocation> m_stack; // index size-1 is the top driver's location
    size_t m_current;
    mutable std::mutex m_cancelMutex;
    bool m_cancelled = false;
    CancelRoutine m_cancelRoutine = nullptr;
    void* m_cancelContext = nullptr;
    KernelEvent* m_makerEvent = nullptr;
    IoStatusBlock* m_makerStatus = nullptr;
};

// Sends the IRP to `device`: moves to the next stack location and runs the device's driver's
// dispatch routine for its major function (a driver without one refuses the request).
NtStatus callDriver(DeviceObject& device, Irp& irp);
// The power manager's call for power requests, and the start of the next power request.
NtStatus callPowerDriver(DeviceObject& device, Irp& irp);
void startNextPowerIrp(Irp& irp);
// Completes the IRP: runs the completion routines from the current location up.
void completeRequest(Irp& irp);

// Allocates an IRP for a stack whose top is `device`; null without pool.
PoolPtr<Irp> allocateIrp(PoolAllocator& pool, const DeviceObject& device);
// An internal device-control request to `target` with no buffers; null without pool. On
// completion it sets `event` and stores its status in `ioStatus`.
PoolPtr<Irp> buildInternalDeviceControl(PoolAllocator& pool, uint32_t code, DeviceObject& target, void* argument1,
                                        KernelEvent* event, IoStatusBlock* ioStatus);

} // namespace corvane::wdm
