#pragma once
// The program-wide state shared by every page and dialog: the settings, the device selection (the
// four kit device objects and which one is current), the message builders' packets and the image
// used for RAM downloads. One instance for the run, owned by the application; UI thread only.

#include "fendrel/core/FendrelSettings.h"
#include "fendrel/core/HexImage.h"
#include "fendrel/core/MessageBuffers.h"
#include "platform/usb/UsbDeviceObject.h"

#include <array>
#include <memory>

namespace corvane::fendrel {

// The kit objects, one per device-interface class, in the order Find Devices lists them.
enum class KitObject { CyUsbDefault = 0, Brek = 1, Msa = 2, Generic = 3 };
inline constexpr int kKitObjectCount = 4;

class FendrelState {
public:
    explicit FendrelState(usb::UsbBackend& backend = usb::UsbBackend::system());

    usb::UsbBackend& backend() { return m_backend; }
    usb::UsbDeviceObject& object(KitObject which) { return *m_objects[size_t(which)]; }
    usb::UsbDeviceObject& currentObject() { return object(current); }
    // Chooses the current kit object from the GUID flags, as at start-up.
    void selectObjectFromSettings();

    FendrelSettings settings;
    KitObject current = KitObject::CyUsbDefault;
    bool genericChosen = false; // this run only
    std::array<int, kKitObjectCount> deviceCounts{};
    RawPortMessage rawPort;
    SetMessages setMessages;
    HexImage ramImage;

private:
    usb::UsbBackend& m_backend;
    std::array<std::unique_ptr<usb::UsbDeviceObject>, kKitObjectCount> m_objects;
};

} // namespace corvane::fendrel
