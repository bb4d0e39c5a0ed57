#pragma once
// Driver and device objects of the WDM-shaped layer: a driver's table of dispatch routines and its
// AddDevice routine; device objects with their flags, their stack size and a typed extension,
// stacked by attaching one to another. A device object is created and deleted by its driver; the
// Plug and Play manager's thread runs them.

#include "platform/wdm/Irp.h"
#include "platform/wdm/NtStatus.h"
#include "platform/wdm/Pool.h"

#include <array>
#include <cstdint>

namespace corvane::wdm {

class DeviceObject;
struct DriverObject;

using DispatchRoutine = NtStatus (*)(DeviceObject& device, Irp& irp);
using AddDeviceRoutine = NtStatus (*)(DriverObject& driver, DeviceObject& physicalDevice);
using UnloadRoutine = void (*)(DriverObject& driver);

struct DriverObject {
    std::array<DispatchRoutine, kIrpMajorCount> majorFunction{};
    AddDeviceRoutine addDevice = nullptr;
    UnloadRoutine unload = nullptr;
    // Where the driver's device objects, IRPs and blocks come from.
    PoolAllocator* pool = &PoolAllocator::system();
    // A lower driver written as a class reaches its object through this.
    void* context = nullptr;

    void setDispatch(IrpMajor major, DispatchRoutine routine) { majorFunction[size_t(major)] = routine; }
};

inline constexpr uint32_t kDoDirectIo = 0x00000010;
inline constexpr uint32_t kDoDeviceInitializing = 0x00000080;
inline constexpr uint32_t kFileDeviceUnknown = 0x22;

class DeviceObject {
public:
    DeviceObject(DriverObject& driver, uint32_t type) : deviceType(type), m_driver(&driver) {}
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;
    ~DeviceObject();

    DriverObject& driver() const { return *m_driver; }
    template <class T>
    T& extension() const
    {
        return *static_cast<T*>(m_extension);
    }

    uint32_t deviceType;
    uint32_t flags = kDoDeviceInitializing;
    uint8_t stackSize = 1;                    // stack locations an IRP needs from here down
    DeviceObject* attachedDevice = nullptr;   // the device object attached above this one

private:
    template <class T>
    friend NtStatus createDevice(DriverObject& driver, uint32_t deviceType, DeviceObject** device);

    DriverObject* m_driver;
    void* m_extension = nullptr;
    void (*m_destroyExtension)(DriverObject&, void*) = nullptr;
};

// Creates a device object of `driver` with a value-initialised extension T, both in the driver's
// pool; kStatusInsufficientResources (and *device null) when the pool refuses.
template <class T>
NtStatus createDevice(DriverObject& driver, uint32_t deviceType, DeviceObject** device)
{
    *device = nullptr;
    PoolPtr<DeviceObject> object = poolNew<DeviceObject>(*driver.pool, poolTag('D', 'e', 'v', 'o'), driver, deviceType);
    if (!object)
        return kStatusInsufficientResources;
    PoolPtr<T> extension = poolNew<T>(*driver.pool, poolTag('D', 'e', 'v', 'x'));
    if (!extension)
        return kStatusInsufficientResources;
    object->m_extension = extension.release();
    object->m_destroyExtension = [](DriverObject& owner, void* block) { PoolDelete<T>{owner.pool}(static_cast<T*>(block)); };
    *device = object.release();
    return kStatusSuccess;
}

// Attaches `source` to the top of the stack that `target` belongs to and returns that top object
// (the one `source` now sends its requests to); `source` gets a stack size one above it.
DeviceObject* attachDeviceToDeviceStack(DeviceObject& source, DeviceObject& target);
// Detaches whatever is attached above `lower`.
void detachDevice(DeviceObject& lower);
// Deletes a device object created with createDevice, extension included.
void deleteDevice(DeviceObject* device);

} // namespace corvane::wdm
