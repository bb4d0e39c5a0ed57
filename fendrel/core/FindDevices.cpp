/*
 * Probes the kit objects and then the driver instances by opening them, and records a chosen entry
 * in the shared state. The choice changes memory only; SaveSettings is what makes it last.
 */
#include "fendrel/core/FindDevices.h"

#include "platform/base/Cfmt.h"
#include "platform/usb/EzUsbDevice.h"

namespace corvane::fendrel {

namespace {

// Indexed by KitObject, with the device index appended, as in "Brek USB device 1".
const char* const kKitLabels[kKitObjectCount] = {"cyUSB device ", "Brek USB device ", "MSA USB device ",
                                                 "GENERIC USB device "};
// At most 10, since the instance number replaces a single character of the name.
constexpr int kDriverInstances = 10;

} // namespace

std::vector<FoundDevice> FindDevices(FendrelState& state)
{
    std::vector<FoundDevice> found;
    for (int k = 0; k < kKitObjectCount; ++k) {
        usb::UsbDeviceObject& object = state.object(KitObject(k));
        const int count = object.deviceCount();
        state.deviceCounts[size_t(k)] = count;
        // A device that does not open is left out of the list but stays in deviceCounts; the
        // others keep their own index.
        for (int i = 0; i < count; ++i)
            if (object.open(i))
                found.push_back({kKitLabels[k] + cfmt("%d", i), true, KitObject(k), i});
    }
    std::string name = "ezusb-0";
    for (int n = 0; n < kDriverInstances; ++n) {
        name.back() = char('0' + n);
        if (usb::EzUsbDevice::open(name, state.backend()))
            found.push_back({name, false, KitObject::CyUsbDefault, n});
    }
    return found;
}

void ChooseDevice(FendrelState& state, const FoundDevice& device)
{
    FendrelSettings& s = state.settings;
    if (device.kit) {
        s.useCyUsb = true;
        state.current = device.object;
        s.cyUsbIndex = device.index;
        // Both flags are rewritten, so an old one cannot steer selectObjectFromSettings to another
        // object.
        s.usingBrekGuid = device.object == KitObject::Brek;
        s.usingMsaGuid = device.object == KitObject::Msa;
        state.genericChosen = device.object == KitObject::Generic;
    } else {
        s.useCyUsb = false;
    }
    s.usbDriverFilename = device.label;
}

} // namespace corvane::fendrel
