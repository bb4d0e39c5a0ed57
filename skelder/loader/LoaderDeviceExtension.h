#pragma once
// The loader's state for one board: the device extension of its function device object. Lives
// from LoaderAddDevice to LoaderRemoveDevice; the pending-I/O count and the removing flag are
// shared by the Plug and Play and power requests in flight, everything else is the PnP thread's.

#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/KernelEvent.h"

#include <atomic>
#include <cstdint>

namespace corvane::skelder {

struct LoaderDeviceExtension {
    wdm::DeviceObject* physicalDevice = nullptr; // handed to LoaderAddDevice; kept, not used further
    wdm::DeviceObject* lowerDevice = nullptr;    // every request and every URB goes to it
    std::atomic<int32_t> pendingIo{0};           // 1 for the device itself, +1 per request worked on
    wdm::KernelEvent removeEvent;                // set when the count reaches 0
    std::atomic<bool> removing{false};           // set by REMOVE_DEVICE; new requests are refused
};

} // namespace corvane::skelder
