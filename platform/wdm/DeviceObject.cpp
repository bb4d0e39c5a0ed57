/*
 * Links device objects into a stack from the bottom up and frees them, each through its driver's
 * pool.
 */
#include "platform/wdm/DeviceObject.h"

#include <algorithm>

namespace corvane::wdm {

DeviceObject::~DeviceObject()
{
    if (m_destroyExtension)
        m_destroyExtension(*m_driver, m_extension);
}

DeviceObject* attachDeviceToDeviceStack(DeviceObject& source, DeviceObject& target)
{
    DeviceObject* top = &target;
    while (top->attachedDevice)
        top = top->attachedDevice;
    top->attachedDevice = &source;
    // Capped because the field is 8 bits wide: on top of a stack of 255, 256 would wrap to 0.
    source.stackSize = uint8_t(std::min(top->stackSize + 1, 255));
    return top;
}

void detachDevice(DeviceObject& lower) { lower.attachedDevice = nullptr; }

void deleteDevice(DeviceObject* device)
{
    if (device)
        PoolDelete<DeviceObject>{device->driver().pool}(device);
}

} // namespace corvane::wdm
