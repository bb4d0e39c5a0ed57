#pragma once
// Find Devices: every board that opens through a kit object or an EZ-USB driver instance, and the
// choice of one of them as the current device. UI thread.

#include "fendrel/core/FendrelState.h"

#include <string>
#include <vector>

namespace corvane::fendrel {

struct FoundDevice {
    std::string label;  // what the list shows, and the driver name once chosen
    bool kit = false;   // kit entry, else an EZ-USB instance
    KitObject object = KitObject::CyUsbDefault;
    int index = 0;
};

// Counts the devices of each kit object (into state.deviceCounts), lists those that open in the
// order CyUSB default, Brek, MSA, generic, then the EZ-USB instances ezusb-0 to ezusb-9 that open.
std::vector<FoundDevice> FindDevices(FendrelState& state);
// Makes `device` the current device.
void ChooseDevice(FendrelState& state, const FoundDevice& device);

} // namespace corvane::fendrel
